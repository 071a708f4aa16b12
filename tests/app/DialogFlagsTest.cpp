// Every dialog and box is a dialog to the window manager: no minimise or maximise button, and a
// size of its own that cannot be dragged (a resizable window is offered maximise). The PolyDur
// editor is a window of its own: it may be minimised, never maximised.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

#include "app/DeviceDialog.h"
#include "app/PolyDurEditorWindow.h"
#include "app/QtHost.h"
#include "app/RecordOptionsDialog.h"
#include "common/ScriptedHost.h"
#include "midi/MidiState.h"

namespace {

struct Seen {
  Qt::WindowFlags flags;
  bool fixed = false;
  std::string name;
};

Seen Look(QWidget* w, const std::string& name) {
  return {w->windowFlags(), w->minimumSize() == w->maximumSize(), name};
}

// Shows what the modal box looks like once it is up, then closes it.
void LookAtTheBox(std::vector<Seen>& seen, const std::string& name) {
  QTimer::singleShot(10, [&seen, name] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return LookAtTheBox(seen, name);
    seen.push_back(Look(box, name));
    if (auto* dialog = qobject_cast<QDialog*>(box)) dialog->reject();
  });
}

TEST(DialogFlags, DialogsAndBoxesHaveNoMinimiseOrMaximiseButton) {
  std::vector<Seen> seen;
  tz::QtHost qtHost;
  tz::Host& host = qtHost;
  LookAtTheBox(seen, "message box");
  host.MsgBox("Lines deleted = 0", tz::Buttons::OK, tz::Icon::Information);
  LookAtTheBox(seen, "question");
  host.MsgBox("Should I exit anyway?", tz::Buttons::YesNo, tz::Icon::Question, "", tz::Answer::No);
  LookAtTheBox(seen, "input box");
  host.InputBox("How many note fields do you want (Polyphony)?");

  midi::State state;
  tz::ScriptedHost scripted;
  DeviceDialog devices(state, scripted);
  RecordOptionsDialog options;
  options.show();
  devices.show();
  QCoreApplication::processEvents();
  seen.push_back(Look(&devices, "device dialog"));
  seen.push_back(Look(&options, "recording options"));
  ASSERT_EQ(seen.size(), 5u);
  for (const Seen& s : seen) {
    EXPECT_FALSE(s.flags & Qt::WindowMinimizeButtonHint) << s.name;
    EXPECT_FALSE(s.flags & Qt::WindowMaximizeButtonHint) << s.name;
    EXPECT_TRUE(s.flags & Qt::WindowCloseButtonHint) << s.name;
    EXPECT_EQ(s.flags & Qt::WindowType_Mask, Qt::Dialog) << s.name;
    EXPECT_TRUE(s.fixed) << s.name;
  }

  PolyDurEditorWindow editor(scripted, "/music", nullptr, nullptr, nullptr);
  editor.show();
  QCoreApplication::processEvents();
  const Seen e = Look(&editor, "editor");
  EXPECT_TRUE(e.flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(e.flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(e.fixed);
}

}  // namespace
