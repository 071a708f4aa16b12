// Repeats and alternate endings: which notes play, in what order, and the two problem messages.
#include "PlayerFixture.h"

namespace player::test {
namespace {

// One voice: A4, B4, C5, D5.
constexpr int A = 69, B = 71, C = 72, D = 74;

struct RepeatCase {
  const char* name;
  std::vector<std::string> song;
  std::vector<int> notes;
  std::string message;  // "" when none
};

class RepeatTest : public PlayerTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatTest, PlaysTheseNotes) {
  PolySong(1, GetParam().song);
  player.PlayOrPause();
  EXPECT_EQ(NotesOn(), GetParam().notes);
  const auto texts = host.MessageTexts();
  if (GetParam().message.empty()) {
    EXPECT_TRUE(texts.empty()) << texts.front();
  } else {
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], GetParam().message);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].icon, tz::Icon::Exclamation);
  }
  EXPECT_EQ(player.PlayState(), kIdle);
}

const std::string kMessageA = ".  An [Ending X] or [Repeat End] line was encountered but no [Repeat Xx] exists.";
const std::string kMessageB =
    ".  There are not enough alternate endings for this Repeat section.  The # of Alternate endings must equal the "
    "# of repeats, if the # of alternate endings is greater than zero.";

INSTANTIATE_TEST_SUITE_P(
    Sections, RepeatTest,
    ::testing::Values(
        RepeatCase{"RepeatEndSendsBackOnce", {"[Repeat 2x]", "4A", "4B", "[Repeat End]", "4C+"}, {A, B, A, B, C}, ""},
        RepeatCase{"ThreePasses", {"[Repeat 3x]", "4A", "[Repeat End]", "4B"}, {A, A, A, B}, ""},
        RepeatCase{"OnePass", {"[Repeat 1x]", "4A", "[Repeat End]", "4B"}, {A, B}, ""},
        RepeatCase{"CountZeroOpensNoSection", {"[Repeat]", "4A", "4B"}, {A, B}, ""},
        RepeatCase{"EndingsWithoutRepeatEnd",
                   {"[Repeat 2x]", "4A", "[Ending 1]", "4B", "[Ending 2]", "4C+", "4D+"},
                   {A, B, A, C, D},
                   ""},
        RepeatCase{"SecondEndingAfterTheRepeatEnd",
                   {"[Repeat 2x]", "4A", "[Ending 1]", "4B", "[Repeat End]", "[Ending 2]", "4C+"},
                   {A, B, A, C},
                   ""},
        RepeatCase{
            "EmptyLastEndingEndsTheSong", {"[Repeat 2x]", "4A", "[Ending 1]", "4B", "[Ending 2]"}, {A, B, A}, ""},
        RepeatCase{"NestedSectionStartsAfreshEachOuterPass",
                   {"[Repeat 2x]", "[Repeat 2x]", "4A", "[Repeat End]", "4B", "[Repeat End]"},
                   {A, A, B, A, A, B},
                   ""},
        RepeatCase{"MessageBNamesTheRepeatEndLine",
                   {"[Repeat 3x]", "4A", "[Ending 1]", "4B", "[Ending 2]", "4C+", "[Repeat End]", "4D+"},
                   {A, B, A, C, A},
                   "There is a problem around line 6" + kMessageB},
        RepeatCase{"RepeatEndWithoutSectionGivesMessageA",
                   {"4A", "[Repeat End]", "4B"},
                   {A},
                   "There is a problem around line 1" + kMessageA}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, RepeatJumpRestartsTheSectionRightAfterTheRepeatEndRow) {
  PolySong(1, {"[Repeat 2x]", "4A", "[Repeat End]", "4B"});
  player.PlayOrPause();
  // The repeat-end row sorts 1 ms before A ends; the jump back takes its place.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"0 90 45 5A", "599 80 45 40", "599 90 45 5A", "1199 80 45 40",
                                              "1199 90 47 5A", "1799 80 47 40", "1799 80 47 40"}));
}

TEST_F(PlayerTest, SelectingTheFirstAndTheLastLineIsTheWholeSongWithItsRepeats) {
  PolySong(1, {"[Repeat 2x]", "4A", "[Repeat End]", "4B"});
  view.selected = {0, 3};
  player.PlayOrPause();
  EXPECT_EQ(NotesOn(), (std::vector<int>{A, A, B}));
}

TEST_F(PlayerTest, MessageASelectsItsLine) {
  PolySong(1, {"4A", "[Repeat End]", "4B"});
  player.PlayOrPause();
  EXPECT_TRUE(view.selected.count(1));
}

}  // namespace
}  // namespace player::test
