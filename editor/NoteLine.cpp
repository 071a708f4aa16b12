#include "editor/NoteLine.h"

#include <algorithm>

#include "common/TextUtil.h"
#include "song/Notation.h"

namespace editor {
namespace {

bool IsBridgeDigit(char c) { return c >= '1' && c <= '9'; }

bool IsDirectiveOrComment(const std::string& text) {
  return !text.empty() && (text.front() == ';' || text.front() == '[');
}

}  // namespace

std::string WithDefaultBridge(const std::string& token) {
  if (token.empty() || IsBridgeDigit(token.back()) || tz::EqualsNoCase(token, "x")) return token;
  std::string thisDur = "4";
  int16_t bridge = 0;
  try {
    if (song::DecodeNote(token, thisDur, bridge, false).NoteInt == -1) return token;
  } catch (const std::exception&) {
    return token;  // not a note: keep what was typed rather than lose it
  }
  return token + std::to_string(bridge);
}

BuiltLine BuildNoteLine(const std::vector<std::string>& fields, int count) {
  BuiltLine built;
  count = std::clamp(count, 0, static_cast<int>(fields.size()));
  for (int k = 0; k < count; ++k) built.fields.push_back(tz::TrimSpaces(fields[k]));
  const bool asWritten = count > 0 && IsDirectiveOrComment(built.fields[0]);
  for (std::string& field : built.fields) {
    if (!asWritten && field.empty()) field = "x";
    if (field.empty()) continue;
    built.line += (asWritten ? field : WithDefaultBridge(field)) + "/";
  }
  if (!built.line.empty()) built.line.pop_back();
  return built;
}

void ShowLineInFields(const std::string& line, int count, std::vector<std::string>& fields) {
  count = std::clamp(count, 0, static_cast<int>(fields.size()));
  const std::string text = tz::TrimSpaces(line);
  if (IsDirectiveOrComment(text)) {
    if (count > 0) fields[0] = text;
    for (int k = 1; k < count; ++k) fields[k].clear();
    return;
  }
  const std::vector<std::string> parts = tz::Split(text, '/');
  const int shown = std::min(count, static_cast<int>(parts.size()));
  for (int k = 0; k < shown; ++k) fields[k] = parts[k];
}

}  // namespace editor
