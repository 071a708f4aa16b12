#pragma once
// Turning the editor's note fields into one song line and a song line back into the fields.
#include <string>
#include <vector>

namespace editor {

struct BuiltLine {
  std::string line;                 // the line for the list, with default bridge numbers added
  std::vector<std::string> fields;  // the fields as they should show afterwards (trimmed, "x" filled)
};

// Builds the line from the first `count` fields. A line whose first field begins with ";" or
// "[" is taken as written; otherwise empty fields become "x" and a note without a bridge digit
// gets the default bridge number. Empty fields are left out of the line.
BuiltLine BuildNoteLine(const std::vector<std::string>& fields, int count);

// The token with its default bridge number when it needs one; "x", rests, tokens ending in a
// bridge digit and tokens that cannot be decoded stay as they are.
std::string WithDefaultBridge(const std::string& token);

// Shows `line` in the first `count` fields, as a click on it does: a directive or comment goes
// whole into field 1 (the others emptied); a note line is split at "/" and fields beyond its
// parts keep their text.
void ShowLineInFields(const std::string& line, int count, std::vector<std::string>& fields);

}  // namespace editor
