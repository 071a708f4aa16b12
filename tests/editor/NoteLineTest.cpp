// Building a song line from the note fields and showing a line in them.
#include <gtest/gtest.h>

#include "editor/NoteLine.h"

namespace editor {
namespace {

struct BuildCase {
  std::vector<std::string> fields;
  int count;
  std::string line;
  std::vector<std::string> fieldsAfter;
};

TEST(NoteLine, BuildsLinesWithDefaultBridgeNumbers) {
  const BuildCase cases[] = {
      {{"4C", "8E+", ""}, 3, "4C3/8E+2/x", {"4C", "8E+", "x"}},
      {{"4C0", "x", "X"}, 3, "4C03/x/X", {"4C0", "x", "X"}},  // a final 0 is no bridge digit
      {{"4R", "2r", "x"}, 3, "4R/2r/x", {"4R", "2r", "x"}},   // rests get no bridge number
      {{"16A#++", "4C5", "G"}, 3, "16A#++1/4C5/G3", {"16A#++", "4C5", "G"}},
      {{"  4C ", " ", "8G"}, 3, "4C3/x/8G3", {"4C", "x", "8G"}},
      {{"[Tempo=1/4=120]", "", ""}, 3, "[Tempo=1/4=120]", {"[Tempo=1/4=120]", "", ""}},
      {{"; a comment", "", "more"}, 3, "; a comment/more", {"; a comment", "", "more"}},
      {{"8", "4C"}, 2, "8/4C3", {"8", "4C"}},                  // cannot be decoded: kept as typed
      {{"4C", "4E", "4G", "4B"}, 2, "4C3/4E3", {"4C", "4E"}},  // only the fields in use
  };
  for (const BuildCase& c : cases) {
    const BuiltLine built = BuildNoteLine(c.fields, c.count);
    EXPECT_EQ(built.line, c.line) << c.fields[0];
    EXPECT_EQ(built.fields, c.fieldsAfter) << c.fields[0];
  }
}

TEST(NoteLine, ShowsALineInTheFieldsAsAClickDoes) {
  std::vector<std::string> fields{"a", "b", "c", "d", "e"};
  ShowLineInFields("4C3/E2", 4, fields);
  EXPECT_EQ(fields, (std::vector<std::string>{"4C3", "E2", "c", "d", "e"}));

  ShowLineInFields("  [Time 3/4]  ", 4, fields);
  EXPECT_EQ(fields, (std::vector<std::string>{"[Time 3/4]", "", "", "", "e"}));

  ShowLineInFields("1/2/3/4/5/6", 3, fields);
  EXPECT_EQ(fields, (std::vector<std::string>{"1", "2", "3", "", "e"}));
}

}  // namespace
}  // namespace editor
