// Questions from the playback's thread are asked on the GUI thread while the asker waits;
// a cancel frees a waiting asker with the default answer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QObject>
#include <atomic>
#include <thread>

#include "app/GuiThreadHost.h"
#include "common/ScriptedHost.h"

namespace {

// Notes the thread each question was asked on.
struct ThreadNotingHost : tz::ScriptedHost {
  std::vector<std::thread::id> askedOn;
  tz::Answer MsgBox(const std::string& text, tz::Buttons buttons, tz::Icon icon, const std::string& title,
                    std::optional<tz::Answer> defaultButton) override {
    askedOn.push_back(std::this_thread::get_id());
    return ScriptedHost::MsgBox(text, buttons, icon, title, defaultButton);
  }
};

class GuiThreadHostTest : public ::testing::Test {
 protected:
  GuiThreadHostTest() { *qApp; }
  void RunEventsUntil(const std::atomic<bool>& done) {
    for (int i = 0; i < 2000 && !done; ++i) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  ThreadNotingHost inner;
  QObject gui;
  app::GuiThreadHost host{inner, &gui};
};

TEST_F(GuiThreadHostTest, AQuestionFromAnotherThreadIsAskedOnTheGuiThreadWhileTheAskerWaits) {
  inner.answers = {tz::Answer::Yes};
  std::atomic<bool> answered = false;
  tz::Answer answer = tz::Answer::OK;
  std::jthread asker([&] {
    answer = host.MsgBox("Continue?", tz::Buttons::YesNo, tz::Icon::Question);
    answered = true;
  });
  // Nobody runs the GUI's events: the asker keeps waiting.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(answered);
  EXPECT_TRUE(inner.shown.empty());
  RunEventsUntil(answered);
  asker.join();
  EXPECT_EQ(answer, tz::Answer::Yes);
  ASSERT_EQ(inner.askedOn.size(), 1u);
  EXPECT_EQ(inner.askedOn[0], std::this_thread::get_id());
  EXPECT_EQ(inner.MessageTexts(), std::vector<std::string>{"Continue?"});
}

TEST_F(GuiThreadHostTest, CancelFreesAWaitingAskerWithTheDefaultAndAsksNothingMore) {
  std::atomic<bool> answered = false;
  tz::Answer answer = tz::Answer::Yes;
  std::jthread asker([&] {
    answer = host.MsgBox("Continue?", tz::Buttons::YesNo, tz::Icon::Question);
    answered = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  host.Cancel();
  asker.join();
  EXPECT_EQ(answer, tz::Answer::No);
  std::optional<std::string> typed = "x";
  std::jthread([&] { typed = host.InputBox("Value?"); }).join();
  EXPECT_EQ(typed, std::nullopt);
  QCoreApplication::processEvents();
  EXPECT_TRUE(inner.shown.empty());  // the queued question was dropped, not shown late
}

TEST_F(GuiThreadHostTest, OnTheGuiThreadEverythingGoesStraightThroughAndOtherThreadsQueueThePointer) {
  inner.answers = {tz::Answer::Yes};
  EXPECT_EQ(host.MsgBox("Here?", tz::Buttons::YesNo), tz::Answer::Yes);
  host.DoEvents();
  EXPECT_EQ(inner.eventCalls, 1);
  std::jthread([&] {
    host.SetPointer(tz::Pointer::Hourglass);
    host.DoEvents();  // that thread has no window: nothing runs
  }).join();
  EXPECT_EQ(inner.eventCalls, 1);
  EXPECT_TRUE(inner.pointers.empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(inner.pointers, std::vector<tz::Pointer>{tz::Pointer::Hourglass});
}

}  // namespace
