// SPDX-License-Identifier: GPL-3.0-or-later
// TAlertPlayer: the stopped state, and an error, end an alert sound.
#include "audio/qt/alert_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

#include "audio/device_providers.h"

namespace tavimo {

TAlertPlayer::TAlertPlayer(QObject* parent) : QObject(parent) {}

QMediaPlayer* TAlertPlayer::WindowsMediaPlayer1() {
  if (player_ != nullptr) return player_;
  // Made at the first sound: Qt Multimedia's start (its device monitor, the sound server)
  // would otherwise hold up the window's first list.
  KeepVulkanDeviceProviderOff();  // before Qt Multimedia starts its device monitor
  player_ = new QMediaPlayer(this);
  output_ = new QAudioOutput(this);
  player_->setObjectName("WindowsMediaPlayer1");
  output_->setVolume(0.5f);
  player_->setAudioOutput(output_);
  player_->setLoops(1);
  connect(player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
    if (state == QMediaPlayer::StoppedState) alert_playing_ = false;
  });
  // A file that cannot be played may never report a stop; without this every later sound
  // would be dropped.
  connect(player_, &QMediaPlayer::errorOccurred, this, [this] { alert_playing_ = false; });
  return player_;
}

bool TAlertPlayer::Play(const std::string& path) {
  if (alert_playing_) return false;
  QMediaPlayer* player = WindowsMediaPlayer1();
  player->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
  alert_playing_ = true;
  player->play();
  return true;
}

}  // namespace tavimo
