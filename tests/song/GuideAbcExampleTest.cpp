// The ABC tune the user guide shows imports with no message and gives a song that loads whole.
#include <gtest/gtest.h>

#include "GuideHtml.h"
#include "common/ScriptedHost.h"
#include "song/abc/AbcReader.h"
#include "song/abc/AbcSong.h"

namespace {

TEST(GuideAbcExample, EachTuneImportsWithNoMessage) {
  int tunes = 0;
  for (const auto& block : guide_html::PreBlocks(guide_html::ReadGuide())) {
    if (block.cls != "abc") continue;
    SCOPED_TRACE("the tune at line " + std::to_string(block.line) + " of the guide");
    const auto entries = abc::ListAbcTunes(block.text);
    ASSERT_EQ(entries.size(), 1u);
    tz::ScriptedHost host;
    const abc::AbcSong tune = abc::LoadAbcSong(block.text, entries.front(), "/tunes/practice.abc", {}, host);
    EXPECT_TRUE(tune.conversion.messages.empty()) << abc::MessagesText(tune.conversion.messages);
    EXPECT_TRUE(host.MessageTexts().empty()) << ::testing::PrintToString(host.MessageTexts());
    EXPECT_TRUE(tune.song.Header.PolyDur);
    EXPECT_GE(tune.song.Lines.size(), 20u);  // the tune's 32 notes, with its repeat and endings
    ++tunes;
  }
  EXPECT_GE(tunes, 1);
}

}  // namespace
