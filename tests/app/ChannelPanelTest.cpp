#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "app/ChannelPanel.h"
#include "common/ScriptedHost.h"

namespace {

struct PanelFixture {
  midi::State s;
  tz::ScriptedHost host;
  app::PerformanceSettings perf{s, host};
  std::unique_ptr<app::ChannelPanel> panel;
  PanelFixture() { panel = std::make_unique<app::ChannelPanel>(perf); }
  void Key(int field, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(panel->valueFields[field], &press);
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
    EXPECT_EQ(f.panel->valueFields[i]->text(), texts[i]);
    EXPECT_EQ(f.panel->valueFields[i]->maxLength(), 3);
    EXPECT_EQ(f.panel->valueFields[i]->toolTip().toStdString(), app::kFieldTips[i]);
    EXPECT_EQ(f.panel->steppers[i]->minimum(), -1);
    EXPECT_EQ(f.panel->steppers[i]->maximum(), 1);
  }
}

TEST(ChannelPanel, KeysLettersAndEnter) {
  PanelFixture f;
  f.panel->valueFields[0]->clear();
  f.Type(0, "1a2-9");
  EXPECT_EQ(f.panel->valueFields[0]->text(), "129");  // letters and signs never reach the field
  f.Key(0, Qt::Key_Return, "\r");
  EXPECT_EQ(f.host.MessageTexts(), std::vector<std::string>{"Instrument range is 1-128."});
  EXPECT_EQ(f.panel->valueFields[0]->text(), "129");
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
  EXPECT_EQ(f.panel->valueFields[0]->text(), "128");
  f.panel->steppers[0]->setValue(-1);  // the upper arrow
  EXPECT_EQ(f.panel->valueFields[0]->text(), "1");
  EXPECT_EQ(f.panel->steppers[0]->value(), 0);
  EXPECT_EQ(f.s.ChannelInstrument[1][0], 0);
  f.panel->steppers[1]->setValue(1);  // the lower arrow
  EXPECT_EQ(f.panel->valueFields[1]->text(), "127");
  EXPECT_EQ(f.s.ChannelInstrument[1][1], 127);
  f.Click(Qt::MiddleButton);
  EXPECT_EQ(f.perf.PanelChannel, 1);
  f.Click(Qt::LeftButton);
  EXPECT_EQ(f.perf.PanelChannel, 0);
  EXPECT_TRUE(f.host.shown.empty());
}

TEST(ChannelPanel, PastedAndDroppedTextOnlyAsTypingWouldGiveIt) {
  // Ctrl+V, the context menu's Paste and a drop put text in without key presses.
  const auto viaKeys = [](QLineEdit* field) { QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier); };
  const auto viaMenu = [](QLineEdit* field) { field->paste(); };
  const auto viaDrop = [](QLineEdit* field) {
    QMimeData data;
    data.setText(QGuiApplication::clipboard()->text());
    // The moves a drag makes over the field, then the drop at its end.
    const QPoint at(field->width() - 2, field->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
  };
  const std::pair<const char*, std::function<void(QLineEdit*)>> paths[] = {
      {"Ctrl+V", viaKeys}, {"Paste", viaMenu}, {"drop", viaDrop}};
  const struct {
    const char* inserted;
    const char* result;
  } cases[] = {
      {"4a", "9"}, {"-5", "9"}, {"1.5", "9"}, {" 12", "9"}, {"\b7", "9"}, {"x", "9"}, {"12", "912"},
  };
  for (const auto& [how, path] : paths) {
    for (const auto& c : cases) {
      PanelFixture f;
      QLineEdit* field = f.panel->valueFields[1];
      field->setText("9");
      field->setCursorPosition(1);
      QGuiApplication::clipboard()->setText(c.inserted);
      path(field);
      EXPECT_EQ(field->text().toStdString(), c.result) << how << " " << c.inserted;
    }
  }
}

TEST(ChannelPanel, OnlyAPressOnTheFrameItselfStepsTheChannel) {
  PanelFixture f;
  f.panel->resize(400, 60);
  f.panel->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.panel.get()));
  f.perf.ShowChannel(5);
  for (QLabel* label : f.panel->Labels) {
    QTest::mouseClick(label, Qt::RightButton, {}, label->rect().center());
    EXPECT_EQ(f.perf.PanelChannel, 5) << label->text().toStdString();
    QTest::mouseDClick(label, Qt::LeftButton, {}, label->rect().center());
    EXPECT_EQ(f.perf.PanelChannel, 5) << label->text().toStdString();
  }
  // Beside the fields, on the frame: a right click steps up ("Right").
  const QPoint frame(f.panel->width() - 2, f.panel->height() - 2);
  ASSERT_EQ(f.panel->childAt(frame), nullptr);
  QTest::mouseClick(f.panel.get(), Qt::RightButton, {}, frame);
  EXPECT_EQ(f.perf.PanelChannel, 6);
}

}  // namespace
