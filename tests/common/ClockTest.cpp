#include <gtest/gtest.h>

#include "common/Clock.h"
#include "common/ScriptedHost.h"

namespace {

TEST(VirtualClock, WaitJumpsToTheDueTimeAndRunsScheduledActionsAtTheirTimes) {
  tz::VirtualClock clock;
  tz::ScriptedHost host;
  std::vector<int64_t> seen;
  clock.AtMs(250, [&] { seen.push_back(clock.NowUs()); });
  clock.AtMs(100, [&] { seen.push_back(clock.NowUs()); });
  clock.AtMs(900, [&] { seen.push_back(clock.NowUs()); });
  clock.WaitUntilUs(500'000, host);
  EXPECT_EQ(seen, (std::vector<int64_t>{100'000, 250'000}));
  EXPECT_EQ(clock.NowUs(), 500'000);
  EXPECT_EQ(clock.timeGetTime(), 500u);
  clock.WaitUntilUs(400'000, host);  // a time in the past does not move the clock back
  EXPECT_EQ(clock.NowUs(), 500'000);
}

TEST(SteadyClock, WaitEndsAtOrJustAfterTheDueTime) {
  tz::SteadyClock clock;
  tz::ScriptedHost host;
  const int64_t due = clock.NowUs() + 5000;
  clock.WaitUntilUs(due, host);
  EXPECT_GE(clock.NowUs(), due);
  EXPECT_GE(host.eventCalls, 1);
}

TEST(ScriptedHost, RecordsTextsAndAnswersFromTheScript) {
  tz::ScriptedHost host;
  host.answers = {tz::Answer::Yes};
  EXPECT_EQ(host.MsgBox("first?", tz::Buttons::YesNo, tz::Icon::Exclamation, ""), tz::Answer::Yes);
  EXPECT_EQ(host.MsgBox("second?", tz::Buttons::YesNo, tz::Icon::Exclamation, ""), tz::Answer::No);
  host.inputs = {std::string("42")};
  EXPECT_EQ(host.InputBox("value?", "", "1"), std::optional<std::string>("42"));
  EXPECT_EQ(host.InputBox("again?", "", "1"), std::nullopt);
  EXPECT_EQ(host.MessageTexts(), (std::vector<std::string>{"first?", "second?"}));
  ASSERT_EQ(host.shown.size(), 4u);
  EXPECT_EQ(host.shown[0].icon, tz::Icon::Exclamation);
}

}  // namespace
