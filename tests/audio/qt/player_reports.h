// SPDX-License-Identifier: GPL-3.0-or-later
// What a player tells the window, kept in order for a test to read: its status texts and
// its failures.
#pragma once

#include <QObject>
#include <string>
#include <vector>

#include "audio/qt/stream_player.h"

namespace tavimo {

inline void KeepReports(TStreamPlayer& player, std::vector<std::string>& status_texts,
                        std::vector<std::string>& failures) {
  QObject::connect(&player, &TStreamPlayer::StatusText,
                   [&status_texts](const QString& text) { status_texts.push_back(text.toStdString()); });
  QObject::connect(&player, &TStreamPlayer::Failed,
                   [&failures](const QString& message) { failures.push_back(message.toStdString()); });
}

}  // namespace tavimo
