// The program's host shows real message boxes: Enter presses the default button it was given.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include "app/QtHost.h"

namespace {

// Presses Enter on the message box once it is up.
void PressEnterOnTheBox() {
  QTimer::singleShot(10, [] {
    QWidget* box = QApplication::activeModalWidget();
    if (!qobject_cast<QMessageBox*>(box)) return PressEnterOnTheBox();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
  });
}

TEST(QtHost, EnterPressesTheDefaultButton) {
  struct Case {
    std::optional<tz::Answer> defaultButton;
    tz::Answer expected;
  } cases[] = {{tz::Answer::No, tz::Answer::No}, {tz::Answer::Yes, tz::Answer::Yes}, {std::nullopt, tz::Answer::Yes}};
  tz::QtHost host;
  for (const Case& c : cases) {
    PressEnterOnTheBox();
    EXPECT_EQ(
        host.MsgBox("Should I discard your changes?", tz::Buttons::YesNo, tz::Icon::Question, "", c.defaultButton),
        c.expected);
  }
}

}  // namespace
