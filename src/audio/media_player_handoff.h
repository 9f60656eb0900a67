// The hand-off of a station to the desktop's media player (ToolWMPPlay): the stream URL with
// ".m3u" given to the default application for playlists. Tested by
// tests/audio/media_player_handoff_test.cpp.
#pragma once

#include <string>

#include "directory/station.h"

namespace tavimo {

// GIO's default application for audio/x-mpegurl, launched with `url` (UTF-8) as its one
// argument; without one, xdg-open with it as its one argument. No shell sees it. False
// when neither could be started.
bool OpenPlaylistUrl(const std::string& url);

// Nothing without a selection; otherwise StreamURL + ".m3u". The built-in player is not
// touched. The caller keeps the station's fields from changing during the call.
bool ToolWMPPlayClick(const TLadioClass* station);

}  // namespace tavimo
