// SPDX-License-Identifier: GPL-3.0-or-later
// The name of a recording file: folder, safe programme name, start time and the extension
// of the stream kind. Tested by tests/audio/recording_file_name_test.cpp.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

#include "directory/station_key.h"

namespace tavimo {

// "mp3", "ogg", "m4a", or "bin" for a kind of none.
std::string_view RecordingExtension(TStreamKind kind);

// "2012-02-01 09-05-03": year of at least four digits, the other fields of two.
std::string RecordingStartTime(const std::tm& local_time);

// The longest file name, in bytes, that Linux file systems take.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// `folder` (UTF-8) with a "/" added unless it ends in one, the base name converted from
// CP932 to UTF-8, "(", the start time, ")", " (copy)" when `copy` is 2 or more, "." and the
// extension. A base name too long for the whole file name to fit in kMaxFileNameBytes is
// cut at a character boundary; the time, copy number and extension stay whole.
std::string RecordingFileName(std::string_view folder, std::string_view base_name_cp932,
                              const std::tm& start, std::string_view extension, int copy = 1);

}  // namespace tavimo
