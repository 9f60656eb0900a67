// SPDX-License-Identifier: GPL-3.0-or-later
// Station identity and classification: the key (MD5 of server, port and mount point) and
// the stream kind of a TYPE value. Tested by tests/directory/station_test.cpp.
#pragma once

#include <string>
#include <string_view>

namespace tavimo {

// 32 lower-case hexadecimal digits of MD5(srv + ":" + prt + mnt), over the bytes as stored.
std::string StationKey(std::string_view srv, std::string_view prt, std::string_view mnt);
// The same into `key`, reusing its buffer (the merge computes one key per headline line).
void StationKeyInto(std::string& key, std::string_view srv, std::string_view prt,
                    std::string_view mnt);

enum class TStreamKind { None = 0, MP3 = 1, Ogg = 2, AAC = 3 };

// Substring tests, letter case significant: "ogg" before "mpeg" before "aac".
TStreamKind StreamKind(std::string_view type);

}  // namespace tavimo
