// SPDX-License-Identifier: GPL-3.0-or-later
// Recording file names in the pattern "%s%s(%s).%s".
#include "audio/recording_file_name.h"

#include <cstdio>
#include <string>

#include "text/cp932_convert.h"

namespace tavimo {

std::string_view RecordingExtension(TStreamKind kind) {
  switch (kind) {
    case TStreamKind::MP3: return "mp3";
    case TStreamKind::Ogg: return "ogg";
    case TStreamKind::AAC: return "m4a";
    case TStreamKind::None: break;
  }
  return "bin";
}

std::string RecordingStartTime(const std::tm& local_time) {
  char text[64];
  std::snprintf(text, sizeof text, "%.04d-%.02d-%.02d %.02d-%.02d-%.02d",
                local_time.tm_year + 1900, local_time.tm_mon + 1, local_time.tm_mday,
                local_time.tm_hour, local_time.tm_min, local_time.tm_sec);
  return text;
}

std::string RecordingFileName(std::string_view folder, std::string_view base_name_cp932,
                              const std::tm& start, std::string_view extension, int copy) {
  std::string tail = "(" + RecordingStartTime(start) + ")";
  if (copy >= 2) tail += " (" + std::to_string(copy) + ")";
  tail += '.';
  tail += extension;
  std::string base = Cp932ToUtf8(base_name_cp932);
  if (base.size() + tail.size() > kMaxFileNameBytes) {
    std::size_t keep = kMaxFileNameBytes > tail.size() ? kMaxFileNameBytes - tail.size() : 0;
    // Never inside a character: back up over UTF-8 continuation bytes.
    while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
    base.resize(keep);
  }
  std::string name(folder);
  if (!name.ends_with('/')) name += '/';
  name += base;
  name += tail;
  return name;
}

}  // namespace tavimo
