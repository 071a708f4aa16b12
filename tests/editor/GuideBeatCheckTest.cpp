// The guide's worked example of the beat checker does what the guide says, step by step.
#include <gtest/gtest.h>

#include <algorithm>

#include "EditorTestKit.h"
#include "GuideHtml.h"
#include "editor/BeatChecker.h"

namespace editor {
namespace {

using tz::Answer;

std::vector<std::string> GuideWaltz() {
  for (const auto& block : guide_html::PreBlocks(guide_html::ReadGuide())) {
    if (block.text.find("NAME=Three-voice waltz") == std::string::npos) continue;
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = block.text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(block.text.substr(start, end - start));
    return lines;
  }
  return {};
}

TEST(GuideBeatCheck, TheWorkedExampleNumbersItsMeasuresThenFindsTheMistake) {
  const auto waltz = GuideWaltz();
  ASSERT_FALSE(waltz.empty()) << "the guide's waltz is gone";
  testkit::Doc d(waltz);

  // Step 1 and 2: check every voice, add bar lines.
  d.host.inputs = {"0"};
  d.host.answers = {Answer::Yes};
  RunBeatChecker(d.doc, d.host);
  EXPECT_EQ(d.host.MessageTexts(),
            std::vector<std::string>{"Do you want me to add new '[Bar Xx]' lines if necessary?"});
  std::vector<std::string> numbered = waltz;
  numbered.insert(numbered.begin() + 10, "[Bar 1]");
  numbered.push_back("[Bar 2]");
  EXPECT_EQ(d.doc.Lines, numbered);

  // Step 3: the third quarter note becomes a half note, changed in the note fields.
  const auto third = std::find(d.doc.Lines.begin(), d.doc.Lines.end(), "4G/x/x");
  ASSERT_NE(third, d.doc.Lines.end());
  const int line = static_cast<int>(third - d.doc.Lines.begin());
  ASSERT_EQ(line, 9);
  d.doc.ClickLine(line);
  d.doc.Fields[0] = "2G";
  d.doc.AppendOrChange(true);
  d.host.shown.clear();
  d.host.inputs = {"0"};
  d.host.answers = {Answer::Yes, Answer::No};
  RunBeatChecker(d.doc, d.host);
  ASSERT_EQ(d.host.MessageTexts().size(), 2u);
  EXPECT_EQ(d.host.MessageTexts()[1],
            "Problem on line 9\r\nTime 3/4\r\nBeats/channel:\r\nChannel 1: 2\r\nChannel 2: 3\r\nChannel 3: 3\r\n"
            "Do you want to continue?");
  EXPECT_EQ(d.doc.Current, line);  // selected for mending
  EXPECT_TRUE(d.doc.Selected.at(line));
}

}  // namespace
}  // namespace editor
