// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-off of a station to the desktop's media player (ToolWMPPlay): the stream URL with
// ".m3u" given to the default application for playlists. Tested by
// tests/audio/media_player_handoff_test.cpp.
#pragma once

#include <string>

#include "directory/station.h"

namespace tavimo {

// GIO's default application for audio/x-mpegurl, launched with `url` (UTF-8) as its one
// argument; without one, or when it fails to start, xdg-open with it as its one argument.
// No shell sees it. Empty when one of them started; otherwise why neither did (GLib's
// texts, UTF-8).
std::string OpenPlaylistUrl(const std::string& url);

// Nothing without a selection (empty); otherwise StreamURL + ".m3u", with OpenPlaylistUrl's
// result. The built-in player is not touched. The caller keeps the station's fields from
// changing during the call.
std::string HandOffToMediaPlayer(const TLadioClass* station);

}  // namespace tavimo
