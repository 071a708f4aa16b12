#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

#include "app/ChannelPanel.h"
#include "common/ScriptedHost.h"

namespace {

void EnsureApp() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test_app";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives for the whole test run
}

struct PanelFixture {
  midi::State s;
  tz::ScriptedHost host;
  app::PerformanceSettings perf{s, host};
  std::unique_ptr<app::ChannelPanel> panel;
  PanelFixture() {
    EnsureApp();
    panel = std::make_unique<app::ChannelPanel>(perf);
  }
  void Key(int field, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(panel->Text1[field], &press);
  }
  void Type(int field, const QString& chars) {
    for (QChar c : chars) Key(field, Qt::Key_unknown, QString(c));
  }
  void Click(Qt::MouseButton button) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), button, button, Qt::NoModifier);
    QApplication::sendEvent(panel.get(), &e);
  }
};

TEST(ChannelPanel, ShowsTheControlsWithTheirTexts) {
  PanelFixture f;
  f.perf.ShowChannel(0);
  EXPECT_EQ(f.panel->objectName(), "Frame1");
  EXPECT_EQ(f.panel->title(), "Channel 1 (right or left-click for other channels)");
  EXPECT_EQ(f.panel->toolTip(), "Channels > 1 only used in PolyDur songs");
  const char* labels[] = {"&Inst:", "&Note On vel:", "&Off vel:"};
  const char* texts[] = {"1", "90", "64"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f.panel->Labels[i]->text(), labels[i]);
    EXPECT_EQ(f.panel->Text1[i]->text(), texts[i]);
    EXPECT_EQ(f.panel->Text1[i]->maxLength(), 3);
    EXPECT_EQ(f.panel->Text1[i]->toolTip().toStdString(), app::kFieldTips[i]);
    EXPECT_EQ(f.panel->VScroll1[i]->minimum(), -1);
    EXPECT_EQ(f.panel->VScroll1[i]->maximum(), 1);
  }
}

TEST(ChannelPanel, KeysLettersAndEnter) {
  PanelFixture f;
  f.panel->Text1[0]->clear();
  f.Type(0, "1a2-9");
  EXPECT_EQ(f.panel->Text1[0]->text(), "129");  // letters and signs never reach the field
  f.Key(0, Qt::Key_Return, "\r");
  EXPECT_EQ(f.host.MessageTexts(), std::vector<std::string>{"Instrument range is 1-128."});
  EXPECT_EQ(f.panel->Text1[0]->text(), "129");
  f.Key(0, Qt::Key_Backspace, "\b");
  f.Key(0, Qt::Key_Return, "\r");
  EXPECT_EQ(f.s.ChannelInstrument[0][0], 11);
  EXPECT_EQ(f.host.MessageTexts().size(), 1u);
}

TEST(ChannelPanel, SteppersAndClicks) {
  PanelFixture f;
  f.s.ChannelInstrument[1] = {127, 1, 20, 1, 15};
  f.Click(Qt::RightButton);  // "Right": a right click steps up
  EXPECT_EQ(f.panel->title(), "Channel 2 (right or left-click for other channels)");
  EXPECT_EQ(f.panel->Text1[0]->text(), "128");
  f.panel->VScroll1[0]->setValue(-1);  // the upper arrow
  EXPECT_EQ(f.panel->Text1[0]->text(), "1");
  EXPECT_EQ(f.panel->VScroll1[0]->value(), 0);
  EXPECT_EQ(f.s.ChannelInstrument[1][0], 0);
  f.panel->VScroll1[1]->setValue(1);  // the lower arrow
  EXPECT_EQ(f.panel->Text1[1]->text(), "127");
  EXPECT_EQ(f.s.ChannelInstrument[1][1], 127);
  f.Click(Qt::MiddleButton);
  EXPECT_EQ(f.perf.PanelChannel, 1);
  f.Click(Qt::LeftButton);
  EXPECT_EQ(f.perf.PanelChannel, 0);
  EXPECT_TRUE(f.host.shown.empty());
}

}  // namespace
