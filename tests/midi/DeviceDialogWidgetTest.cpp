#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/Clock.h"
#include "common/ScriptedHost.h"
#include "midi/MidiBackend.h"
#include "midi/RecorderBackend.h"
#include "midi/frmDevCap.h"

namespace {

void EnsureApp() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test_midi";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives for the whole test run
}

struct DialogFixture {
  tz::VirtualClock clock;
  tz::ScriptedHost host;
  midi::MidiSystem sys;
  midi::State s;
  std::unique_ptr<frmDevCap> dlg;
  int writes = 0;
  DialogFixture() {
    EnsureApp();
    auto ports = std::make_unique<midi::RecorderBackend>(clock, 2, 1);
    auto synth = std::make_unique<midi::RecorderBackend>(clock, 1, 0);
    sys.SetDefaultOutput(synth.get(), 0);
    sys.AddBackend(std::move(ports));
    sys.AddBackend(std::move(synth));
    s.Host = &host;
    dlg = std::make_unique<frmDevCap>(s, host);
    dlg->WriteSettings = [this] { ++writes; };
    midi::SystemDeviceCaps caps(sys);
    dlg->LoadOnce(caps, {"", "", ""});
  }
  // Shows the dialog modally and runs `user` once it is up.
  void ShowAnd(std::function<void()> user) {
    QTimer::singleShot(0, dlg.get(), std::move(user));
    dlg->ShowModal();
  }
};

TEST(DeviceDialogWidget, ShowsTheModelWithTheBuiltInSynthesizerSelected) {
  DialogFixture f;
  EXPECT_EQ(f.dlg->windowTitle(), "Devices");
  ASSERT_EQ(f.dlg->Combo1->count(), 4);
  EXPECT_EQ(f.dlg->Combo1->itemText(3), "Midi kbd IN -> callback -> OUT");
  EXPECT_EQ(f.dlg->Combo1->currentIndex(), 1);
  EXPECT_EQ(f.dlg->lbl[0]->text(), "OUT");
  EXPECT_EQ(f.dlg->lbl[1]->text(), "IN");
  EXPECT_EQ(f.dlg->cmdEigensch->text(), "&Properties");
  EXPECT_EQ(f.dlg->cmdOK->text(), "&OK");
  EXPECT_TRUE(f.dlg->cmdOK->isDefault());
  ASSERT_EQ(f.dlg->lstOut->count(), 4);
  EXPECT_EQ(f.dlg->lstOut->currentRow(), 3);
  EXPECT_EQ(f.dlg->lstOut->item(3)->data(Qt::UserRole).toInt(), -1);
  EXPECT_EQ(f.dlg->lstIn->currentRow(), 0);
}

TEST(DeviceDialogWidget, OkConfirmsTheCloseBoxOnlyHides) {
  DialogFixture f;
  f.ShowAnd([&] {
    EXPECT_EQ(f.dlg->Model().Tag, "0");
    f.dlg->lstOut->setCurrentRow(1);
    f.dlg->Combo1->setCurrentIndex(2);
    f.dlg->cmdOK->click();
  });
  EXPECT_FALSE(f.dlg->isVisible());
  EXPECT_EQ(f.dlg->Model().Tag, "1");
  EXPECT_EQ(f.dlg->Model().lstOutIndex, 1);
  EXPECT_EQ(f.dlg->Model().Combo1Index, 2);

  f.ShowAnd([&] {
    f.dlg->Combo1->setCurrentIndex(0);
    f.dlg->close();
  });
  EXPECT_FALSE(f.dlg->isVisible());
  EXPECT_EQ(f.dlg->Model().Tag, "0");  // the caller applies nothing
  EXPECT_EQ(f.dlg->Model().Combo1Index, 0);  // but the dialog keeps the change
  EXPECT_EQ(f.writes, 0);
}

TEST(DeviceDialogWidget, EscapeDoesNotCloseIt) {
  // No cancel button: Escape, wherever the focus is, leaves the dialog up and its tag "0".
  DialogFixture f;
  bool stillShown = false;
  f.ShowAnd([&] {
    f.dlg->lstOut->setFocus();
    QTest::keyClick(f.dlg->lstOut, Qt::Key_Escape);
    QTest::keyClick(f.dlg->Combo1, Qt::Key_Escape);
    QTest::keyClick(f.dlg.get(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    stillShown = f.dlg->isVisible();
    EXPECT_EQ(f.dlg->Model().Tag, "0");
    f.dlg->cmdOK->click();
  });
  EXPECT_TRUE(stillShown);
  EXPECT_EQ(f.dlg->Model().Tag, "1");
}

TEST(DeviceDialogWidget, PropertiesAndUnload) {
  DialogFixture f;
  f.ShowAnd([&] {
    f.dlg->cmdEigensch->click();
    EXPECT_FALSE(f.dlg->Unload());  // shown: it only hides
    EXPECT_FALSE(f.dlg->isVisible());
  });
  ASSERT_EQ(f.host.MessageTexts().size(), 1u);
  EXPECT_EQ(f.host.MessageTexts()[0], f.dlg->Model().PropertiesText());
  EXPECT_NE(f.host.MessageTexts()[0].find("Technology: MIDI mapper"), std::string::npos);
  EXPECT_EQ(f.writes, 0);
  EXPECT_TRUE(f.dlg->Unload());  // hidden: the program ends and the settings are written
  EXPECT_EQ(f.writes, 1);
}

}  // namespace
