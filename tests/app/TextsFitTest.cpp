// Designed texts read whole at the platform's normal font, beside neighbours of the same size:
// the MIDI-in label's three lines, All Notes Off, the highlight check box, the device dialog's
// entries, and the song list's last visible row.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>

#include "app/DeviceDialog.h"
#include "app/MainWindow.h"
#include "app/SongListModel.h"
#include "common/ScriptedHost.h"

namespace {

TEST(TextsFit, TheMainWindowsTextsReadWholeAtTheNormalFont) {
  tz::ScriptedHost host;
  MainWindow w(&host);
  const QFont normal = w.font();

  w.ShowMidiInfo("Midi IN: Status : Note On\r\nNoteNr : C4\r\nVelo   : 64");
  QLabel& info = *w.portInfoLabel;
  EXPECT_EQ(info.font(), normal);
  EXPECT_EQ(info.text(), "Midi IN: Status : Note On\r\nNoteNr : C4\r\nVelo   : 64");
  EXPECT_GE(info.contentsRect().height(), 3 * info.fontMetrics().lineSpacing()) << "the velocity line shows";
  EXPECT_LE(info.geometry().bottom(), w.TwipsToPixelsY(780)) << "clear of the note row";
  EXPECT_LE(info.geometry().right(), w.allNotesOffButton->geometry().left());
  w.ShowMidiInfo("Midi IN: Status : Program Change");
  EXPECT_LE(info.fontMetrics().horizontalAdvance(info.text()), info.contentsRect().width());
  w.ShowMidiInfo("Midi IN: Status : Note On with a description far too long for any label of this size");
  EXPECT_TRUE(info.text().endsWith(QChar(0x2026))) << "cut with an ellipsis, not in the middle of a letter";
  EXPECT_LE(info.fontMetrics().horizontalAdvance(info.text()), info.contentsRect().width());

  QPushButton& allOff = *w.allNotesOffButton;
  EXPECT_EQ(allOff.font(), normal);
  EXPECT_LE(allOff.fontMetrics().horizontalAdvance("All Notes Off"), allOff.width() - 8);
  EXPECT_LE(allOff.geometry().right(), w.channelPanelHost->geometry().left());

  QCheckBox& highlight = *w.highlightCheck;
  EXPECT_EQ(highlight.font(), normal);
  EXPECT_LE(highlight.sizeHint().width(), highlight.width());
  EXPECT_LE(highlight.sizeHint().height(), highlight.height());
  EXPECT_EQ(highlight.text().simplified(), "&Highlight each note as it plays");

  // Whole rows in the song list.
  w.lineListModel->SetLines({{"quarter\tC4-3", 600}, {"quarter\tD4-3", 600}});
  w.resize(w.size());  // the layout runs again
  w.LayoutForState();
  const int row = w.lineList->sizeHintForRow(0);
  ASSERT_GT(row, 0);
  EXPECT_EQ((w.lineList->height() - 2 * w.lineList->frameWidth()) % row, 0);
}

TEST(TextsFit, TheDeviceDialogsEntriesReadWhole) {
  midi::State state;
  tz::ScriptedHost host;
  DeviceDialog dialog(state, host);
  dialog.show();
  for (int i = 0; i < dialog.portModeList->count(); ++i) {
    dialog.portModeList->setCurrentIndex(i);
    EXPECT_LE(dialog.fontMetrics().horizontalAdvance(dialog.portModeList->itemText(i)) + 20,
              dialog.portModeList->width())
        << dialog.portModeList->itemText(i).toStdString();
  }
  dialog.outputList->addItem("MIDI Mapper (built-in synthesizer)");
  dialog.FitEntries();
  const int room = dialog.outputList->viewport()->width();
  EXPECT_LE(dialog.fontMetrics().horizontalAdvance("MIDI Mapper (built-in synthesizer)"), room);
}

}  // namespace
