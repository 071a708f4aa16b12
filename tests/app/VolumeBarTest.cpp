// The out-port volume bar: every way of moving it moves the level the way the handle goes, and
// the handle is small enough that the level shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include "app/MainWindow.h"
#include "app/VolumeBar.h"

namespace {

QStyleOptionSlider Option(const QScrollBar& bar) {
  QStyleOptionSlider opt;
  opt.initFrom(&bar);
  opt.orientation = bar.orientation();
  opt.minimum = bar.minimum();
  opt.maximum = bar.maximum();
  opt.sliderPosition = bar.sliderPosition();
  opt.sliderValue = bar.value();
  opt.singleStep = bar.singleStep();
  opt.pageStep = bar.pageStep();
  opt.upsideDown = bar.invertedAppearance();
  opt.subControls = QStyle::SC_All;
  return opt;
}

QRect Part(const QScrollBar& bar, QStyle::SubControl part) {
  const QStyleOptionSlider opt = Option(bar);
  return bar.style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, &bar);
}

void Click(QScrollBar& bar, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, at, bar.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&bar, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, bar.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(&bar, &release);
}

void Key(QScrollBar& bar, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(&bar, &press);
}

void Wheel(QScrollBar& bar, int delta) {
  const QPointF at(bar.width() / 2.0, bar.height() / 2.0);
  QWheelEvent wheel(at, bar.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&bar, &wheel);
}

TEST(VolumeBar, UpRaisesTheLevelAndDownLowersIt) {
  app::VolumeBar bar;
  bar.resize(17, 120);
  bar.show();
  struct Step {
    const char* what;
    std::function<void()> act;
    int level;
  };
  const std::vector<Step> steps = {
      {"up arrow", [&] { Click(bar, Part(bar, QStyle::SC_ScrollBarSubLine).center()); }, 2},
      {"up arrow again", [&] { Click(bar, Part(bar, QStyle::SC_ScrollBarSubLine).center()); }, 3},
      {"down arrow", [&] { Click(bar, Part(bar, QStyle::SC_ScrollBarAddLine).center()); }, 2},
      {"Up key", [&] { Key(bar, Qt::Key_Up); }, 3},
      {"Down key", [&] { Key(bar, Qt::Key_Down); }, 2},
      {"wheel up", [&] { Wheel(bar, 120); }, 3},
      {"wheel down", [&] { Wheel(bar, -120); }, 2},
      {"groove above the handle", [&] { Click(bar, Part(bar, QStyle::SC_ScrollBarSubPage).center()); }, 3},
      {"groove below the handle", [&] { Click(bar, Part(bar, QStyle::SC_ScrollBarAddPage).center()); }, 2},
      {"End key", [&] { Key(bar, Qt::Key_End); }, 1},
      {"Home key", [&] { Key(bar, Qt::Key_Home); }, 7},
  };
  EXPECT_EQ(bar.Level(), 1);
  int handleTop = Part(bar, QStyle::SC_ScrollBarSlider).top();
  for (const Step& s : steps) {
    const int before = bar.Level();
    s.act();
    EXPECT_EQ(bar.Level(), s.level) << s.what;
    // A higher level puts the handle higher up.
    const int top = Part(bar, QStyle::SC_ScrollBarSlider).top();
    if (bar.Level() > before) EXPECT_LT(top, handleTop) << s.what;
    if (bar.Level() < before) EXPECT_GT(top, handleTop) << s.what;
    handleTop = top;
  }
  EXPECT_EQ(Part(bar, QStyle::SC_ScrollBarSlider).top(), Part(bar, QStyle::SC_ScrollBarGroove).top());  // 7: at the top
}

TEST(VolumeBar, TheHandleLeavesRoomToShowTheLevel) {
  MainWindow w;
  const QScrollBar& bar = *w.volumeBar;
  EXPECT_LT(Part(bar, QStyle::SC_ScrollBarSlider).height() * 2, Part(bar, QStyle::SC_ScrollBarGroove).height());
  EXPECT_EQ(w.volumeBar->Level(), 1);
  EXPECT_EQ(Part(bar, QStyle::SC_ScrollBarSlider).bottom(), Part(bar, QStyle::SC_ScrollBarGroove).bottom());
}

}  // namespace
