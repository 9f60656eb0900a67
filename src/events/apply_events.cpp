// SPDX-License-Identifier: GPL-3.0-or-later
// The rule actions of a merge.
#include "events/apply_events.h"

#include <filesystem>
#include <system_error>

#include "text/cp932.h"
#include "text/cp932_convert.h"

namespace tavimo {
namespace {

constexpr std::size_t kBalloonTitleBytes = 63;
constexpr std::size_t kBalloonTextBytes = 255;

bool IsSoundFile(const std::string& path_utf8) {
  std::error_code error;  // an unreadable path counts as no file
  return std::filesystem::is_regular_file(path_utf8, error);
}

// The notifications of the first matching rule that has any; all of them together.
void Notify(const TEventClass& rule, TEventActions& actions, TLadioClass& station) {
  if (rule.ShowBalloon) {
    actions.ShowBalloon(
        Cp932ToUtf8(CutAtCharBoundary(station.FieldValue("NAM"), kBalloonTitleBytes)),
        Cp932ToUtf8(CutAtCharBoundary(station.FieldValue("GNL"), kBalloonTextBytes)));
    station.Notified = true;
  }
  if (rule.TaskBarFlash) {
    actions.FlashTaskBar();
    station.Notified = true;
  }
  if (rule.Sound) {
    std::string path = Cp932ToUtf8(rule.SoundFile);
    if (IsSoundFile(path)) actions.PlaySound(std::move(path));
    station.Notified = true;  // a missing file still counts as notified
  }
  if (station.Notified) actions.Notified(rule, station);
}

void AddToLook(const TEventClass& rule, TRuleLook& look) {
  if (rule.LineColoring) {
    look.Coloured = true;
    look.Background = rule.LineBGColor;
    look.Foreground = rule.LineFGColor;
  }
  if (rule.LineDisable) look.Denied = true;
}

}  // namespace

TRuleLook RuleLookFor(const TEventList& rules, std::span<const std::string> fields,
                      const std::function<void(const std::string&)>& on_error) {
  TRuleLook look;
  // Read before the rules are: a change meanwhile leaves the answer marked out of date.
  look.RulesChange = rules.ChangeCount();
  rules.ForEachMatch(fields, [&](const TEventClass& rule) { AddToLook(rule, look); }, on_error);
  return look;
}

std::string_view CutAtCharBoundary(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = end + CharLength(text, end);
    if (next > limit) break;
    end = next;
  }
  return text.substr(0, end);
}

std::string RuleRecordingFolder(std::string_view record_to, const std::string& recording_folder) {
  if (record_to.empty()) return recording_folder;
  std::string folder = Cp932ToUtf8(record_to);
  // '/' is never the second byte of a CP932 character, so the last byte tells.
  if (folder.back() != '/') folder += '/';
  return folder;
}

void ApplyEvents(const TEventList& rules, TEventActions& actions, TLadioClass& station,
                 const std::atomic<bool>* cancel) {
  TRuleLook look;
  look.RulesChange = rules.ChangeCount();
  const bool whole = rules.ForEachMatchUntil(
      station.Fields,
      [&](const TEventClass& rule) {
        AddToLook(rule, look);
        if (!station.Notified) Notify(rule, actions, station);
        if (!rule.Recording) {
          actions.StopRecording(station);
        } else if (actions.CountRecording() < MaxAutoRecordings) {
          actions.StartRecording(station,
                                 RuleRecordingFolder(rule.RecordTo, actions.RecordingFolder()));
        }
      },
      [&](const std::string& message) { actions.ShowError(Cp932ToUtf8(message)); }, cancel);
  // A step cut short leaves the look out of date, for the list to work out when it paints.
  station.Look = look;
  if (!whole) station.Look.RulesChange = 0;
}

}  // namespace tavimo
