// SPDX-License-Identifier: GPL-3.0-or-later
// Builds headline bodies for tests: one block of NAME=value lines per station, LF endings,
// an empty line after each block.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tavimo::testing {

struct StationLines {
  std::string name, srv, prt, mnt;
  std::vector<std::pair<std::string, std::string>> more = {};
};

inline std::string Block(const StationLines& station) {
  std::string block = "NAM=" + station.name + "\nSRV=" + station.srv + "\nPRT=" + station.prt +
                      "\nMNT=" + station.mnt + "\n";
  for (const auto& [name, value] : station.more) block += name + "=" + value + "\n";
  return block + "\n";
}

inline std::string Headline(const std::vector<StationLines>& stations) {
  std::string body;
  for (const StationLines& station : stations) body += Block(station);
  return body;
}

// A station identified by a short name: srv = name + ".example.jp", port 8000, mount /name.
inline StationLines Named(const std::string& name) {
  return {name, name + ".example.jp", "8000", "/" + name};
}

}  // namespace tavimo::testing
