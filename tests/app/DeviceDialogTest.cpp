#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/DeviceDialog.h"
#include "common/Clock.h"
#include "common/ScriptedHost.h"
#include "midi/MidiBackend.h"
#include "midi/RecorderBackend.h"

namespace {

struct DialogFixture {
  tz::VirtualClock clock;
  tz::ScriptedHost host;
  midi::MidiSystem sys;
  midi::State s;
  std::unique_ptr<DeviceDialog> dlg;
  int writes = 0;
  DialogFixture() {
    auto ports = std::make_unique<midi::RecorderBackend>(clock, 2, 1);
    auto synth = std::make_unique<midi::RecorderBackend>(clock, 1, 0);
    sys.SetDefaultOutput(synth.get(), 0);
    sys.AddBackend(std::move(ports));
    sys.AddBackend(std::move(synth));
    s.Host = &host;
    dlg = std::make_unique<DeviceDialog>(s, host);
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

TEST(DeviceDialog, ShowsTheModelWithTheBuiltInSynthesizerSelected) {
  DialogFixture f;
  EXPECT_EQ(f.dlg->windowTitle(), "Devices");
  ASSERT_EQ(f.dlg->portModeList->count(), 4);
  EXPECT_EQ(f.dlg->portModeList->itemText(3), "Midi kbd IN -> callback -> OUT");
  EXPECT_EQ(f.dlg->portModeList->currentIndex(), 1);
  EXPECT_EQ(f.dlg->listLabels[0]->text(), "OUT");
  EXPECT_EQ(f.dlg->listLabels[1]->text(), "IN");
  EXPECT_EQ(f.dlg->propertiesButton->text(), "&Properties");
  EXPECT_EQ(f.dlg->okButton->text(), "&OK");
  EXPECT_TRUE(f.dlg->okButton->isDefault());
  ASSERT_EQ(f.dlg->outputList->count(), 4);
  EXPECT_EQ(f.dlg->outputList->currentRow(), 3);
  EXPECT_EQ(f.dlg->outputList->item(3)->data(Qt::UserRole).toInt(), -1);
  EXPECT_EQ(f.dlg->inputList->currentRow(), 0);
}

TEST(DeviceDialog, OkConfirmsTheCloseBoxOnlyHides) {
  DialogFixture f;
  f.ShowAnd([&] {
    EXPECT_EQ(f.dlg->Model().Tag, "0");
    f.dlg->outputList->setCurrentRow(1);
    f.dlg->portModeList->setCurrentIndex(2);
    f.dlg->okButton->click();
  });
  EXPECT_FALSE(f.dlg->isVisible());
  EXPECT_EQ(f.dlg->Model().Tag, "1");
  EXPECT_EQ(f.dlg->Model().outputIndex, 1);
  EXPECT_EQ(f.dlg->Model().portModeIndex, 2);

  f.ShowAnd([&] {
    f.dlg->portModeList->setCurrentIndex(0);
    f.dlg->close();
  });
  EXPECT_FALSE(f.dlg->isVisible());
  EXPECT_EQ(f.dlg->Model().Tag, "0");          // the caller applies nothing
  EXPECT_EQ(f.dlg->Model().portModeIndex, 0);  // but the dialog keeps the change
  EXPECT_EQ(f.writes, 0);
}

TEST(DeviceDialog, EscapeDoesNotCloseIt) {
  // No cancel button: Escape, wherever the focus is, leaves the dialog up and its tag "0".
  DialogFixture f;
  bool stillShown = false;
  f.ShowAnd([&] {
    f.dlg->outputList->setFocus();
    QTest::keyClick(f.dlg->outputList, Qt::Key_Escape);
    QTest::keyClick(f.dlg->portModeList, Qt::Key_Escape);
    QTest::keyClick(f.dlg.get(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    stillShown = f.dlg->isVisible();
    EXPECT_EQ(f.dlg->Model().Tag, "0");
    f.dlg->okButton->click();
  });
  EXPECT_TRUE(stillShown);
  EXPECT_EQ(f.dlg->Model().Tag, "1");
}

TEST(DeviceDialog, PropertiesAndUnload) {
  DialogFixture f;
  f.ShowAnd([&] {
    f.dlg->propertiesButton->click();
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
