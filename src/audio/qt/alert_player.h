// SPDX-License-Identifier: GPL-3.0-or-later
// The alert sounds that rules ask for: one file at a time through QMediaPlayer, a request
// that comes while one plays dropped. Tested by tests/audio/qt/alert_player_test.cpp.
#pragma once

#include <QObject>

#include <string>

class QAudioOutput;
class QMediaPlayer;

namespace tavimo {

class TAlertPlayer : public QObject {
  Q_OBJECT

 public:
  explicit TAlertPlayer(QObject* parent = nullptr);

  // The handler of a sound request, on the UI thread: `path` is the rule's sound file, UTF-8
  // (the rules convert it). Returns false when the request was dropped (a sound plays already).
  bool Play(const std::string& path);

  // True from a start until the player reports the stopped state (or fails).
  bool AlertPlaying() const { return alert_playing_; }
  // The player, made on first use.
  QMediaPlayer* WindowsMediaPlayer1();

 private:
  QMediaPlayer* player_ = nullptr;
  QAudioOutput* output_ = nullptr;
  bool alert_playing_ = false;
};

}  // namespace tavimo
