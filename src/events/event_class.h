// SPDX-License-Identifier: GPL-3.0-or-later
// TEventClass: one event rule, a standing instruction of the user ("when field From of a
// station contains Substr, do these things"). Plain data; strings are CP932 bytes.
// Tested through tests/events/events_ini_test.cpp and event_list_test.cpp.
#pragma once

#include <cstdint>
#include <string>

namespace tavimo {

class TEventClass {
 public:
  std::string EventName;  // also the rule's section name in Events.ini
  std::string From;       // headline field the condition reads
  std::string Substr;     // text looked for, or the pattern when UseRegExp is set
  bool UseRegExp = false;
  bool ShowBalloon = false;
  bool TaskBarFlash = false;
  bool Sound = false;
  std::string SoundFile;
  bool LineColoring = false;
  std::int32_t LineBGColor = 0;  // 0x00BBGGRR
  std::int32_t LineFGColor = 0;
  std::int32_t LineBG = 0;  // stored and loaded only
  std::int32_t LineFG = 0;
  bool LineDisable = false;
  bool Recording = false;
  std::string RecordTo;

  bool operator==(const TEventClass&) const = default;
};

}  // namespace tavimo
