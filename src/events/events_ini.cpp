// SPDX-License-Identifier: GPL-3.0-or-later
// Writing and reading the text of Events.ini.
#include "events/events_ini.h"

#include <charconv>
#include <unordered_map>
#include <utility>

#include "text/collation.h"

namespace tavimo {
namespace {

constexpr const char* kCrLf = "\r\n";

// Blanks and control characters, as the reader trims them. No CP932 second byte is this low.
constexpr bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsTrimmed(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsTrimmed(text.back())) text.remove_suffix(1);
  return text;
}

// Lines ended by CR LF, LF or CR.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

struct Section {
  std::string_view name;
  std::vector<std::pair<std::string_view, std::string_view>> entries;  // file order

  // The first entry of `key`, letter case ignored.
  std::optional<std::string_view> Value(std::string_view key) const {
    for (const auto& [entry_key, value] : entries)
      if (EqualIgnoringCase(entry_key, key)) return value;
    return std::nullopt;
  }
};

std::vector<Section> Sections(std::string_view text) {
  std::vector<Section> sections;
  for (std::string_view line : Lines(text)) {
    line = Trim(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      sections.push_back({Trim(line.substr(1, line.size() - 2)), {}});
      continue;
    }
    const std::size_t equals = line.find('=');  // '=' is never a second byte
    if (sections.empty() || equals == std::string_view::npos) continue;
    sections.back().entries.emplace_back(Trim(line.substr(0, equals)),
                                         Trim(line.substr(equals + 1)));
  }
  return sections;
}

std::string ReadString(const Section& section, std::string_view key) {
  return std::string(section.Value(key).value_or(std::string_view()));
}

std::int32_t ReadInteger(const Section& section, std::string_view key, std::int32_t fallback) {
  const std::optional<std::string_view> value = section.Value(key);
  if (!value) return fallback;
  return ReadIniInteger(*value).value_or(fallback);
}

bool ReadFlag(const Section& section, std::string_view key) {
  return ReadInteger(section, key, 0) != 0;
}

TEventClass ReadRule(const Section& section) {
  TEventClass rule;
  rule.From = ReadString(section, "From");
  rule.Substr = ReadString(section, "Substr");
  rule.UseRegExp = ReadFlag(section, "UseRegExp");
  rule.ShowBalloon = ReadFlag(section, "ShowBalloon");
  rule.TaskBarFlash = ReadFlag(section, "TaskBarFlash");
  rule.Sound = ReadFlag(section, "Sound");
  rule.SoundFile = ReadString(section, "SoundFile");
  rule.LineColoring = ReadFlag(section, "LineColoring");
  rule.LineBGColor = ReadInteger(section, "LineBGColor", 16777215);
  rule.LineFGColor = ReadInteger(section, "LineFGColor", 0);
  rule.LineBG = ReadInteger(section, "LineBG", 15);
  rule.LineFG = ReadInteger(section, "LineFG", 0);
  rule.LineDisable = ReadFlag(section, "LineDisable");
  rule.Recording = ReadFlag(section, "Recording");
  rule.RecordTo = ReadString(section, "RecordTo");
  return rule;
}

void WriteString(std::string& out, const char* key, std::string_view value) {
  out += key;
  out += '=';
  out += value;
  out += kCrLf;
}
void WriteFlag(std::string& out, const char* key, bool value) {
  WriteString(out, key, value ? "1" : "0");
}
void WriteInteger(std::string& out, const char* key, std::int32_t value) {
  WriteString(out, key, std::to_string(value));
}

void WriteRule(std::string& out, std::string_view section_name, const TEventClass& rule) {
  out += '[';
  out += section_name;
  out += ']';
  out += kCrLf;
  WriteString(out, "From", rule.From);
  WriteString(out, "Substr", rule.Substr);
  WriteFlag(out, "UseRegExp", rule.UseRegExp);
  WriteFlag(out, "ShowBalloon", rule.ShowBalloon);
  WriteFlag(out, "TaskBarFlash", rule.TaskBarFlash);
  WriteFlag(out, "Sound", rule.Sound);
  WriteString(out, "SoundFile", rule.SoundFile);
  WriteFlag(out, "LineColoring", rule.LineColoring);
  WriteInteger(out, "LineBGColor", rule.LineBGColor);
  WriteInteger(out, "LineFGColor", rule.LineFGColor);
  WriteInteger(out, "LineBG", rule.LineBG);
  WriteInteger(out, "LineFG", rule.LineFG);
  WriteFlag(out, "LineDisable", rule.LineDisable);
  WriteFlag(out, "Recording", rule.Recording);
  WriteString(out, "RecordTo", rule.RecordTo);
  out += kCrLf;
}

}  // namespace

std::optional<std::int32_t> ReadIniInteger(std::string_view value) {
  bool negative = false;
  if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
    negative = value.front() == '-';
    value.remove_prefix(1);
  }
  int base = 10;
  if (!value.empty() && value.front() == '$') {
    base = 16;
    value.remove_prefix(1);
  } else if (value.size() >= 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
    base = 16;
    value.remove_prefix(2);
  }
  if (value.empty() || (base == 16 && value.size() > 8)) return std::nullopt;
  std::uint64_t magnitude = 0;
  const auto [end, error] =
      std::from_chars(value.data(), value.data() + value.size(), magnitude, base);
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  if (base == 16) {
    const auto bits = static_cast<std::uint32_t>(magnitude);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
  }
  if (magnitude > (negative ? 2147483648ull : 2147483647ull)) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                            : static_cast<std::int64_t>(magnitude));
}

std::string EventsText(std::span<const TEventClass> rules) {
  // Each section keeps the name of the rule that opened it and the values of the last rule
  // whose name compares equal; sections stay in the order they were opened.
  std::vector<std::pair<std::string_view, const TEventClass*>> sections;
  std::unordered_map<std::string, std::size_t> section_of;  // name's key -> index
  section_of.reserve(rules.size());
  for (const TEventClass& rule : rules) {
    const auto [it, opened] = section_of.try_emplace(IgnoringCaseKey(rule.EventName),
                                                     sections.size());
    if (opened) {
      sections.emplace_back(rule.EventName, &rule);
    } else {
      sections[it->second].second = &rule;
    }
  }
  std::string out;
  for (const auto& [name, rule] : sections) WriteRule(out, name, *rule);
  return out;
}

std::vector<TEventClass> ParseEvents(std::string_view text) {
  const std::vector<Section> sections = Sections(text);
  std::vector<TEventClass> rules;
  rules.reserve(sections.size());
  std::unordered_map<std::string, std::size_t> first_rule;  // name's key -> index in rules
  first_rule.reserve(sections.size());
  for (const Section& section : sections) {
    const auto [it, first] = first_rule.try_emplace(IgnoringCaseKey(section.name), rules.size());
    TEventClass rule = first ? ReadRule(section) : rules[it->second];
    rule.EventName = std::string(section.name);
    rules.push_back(std::move(rule));
  }
  return rules;
}

}  // namespace tavimo
