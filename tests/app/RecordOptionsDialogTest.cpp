// The recording options dialog: what Record, Cancel and Escape leave in the form, digits only.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "app/RecordOptionsDialog.h"

namespace {

TEST(RecordOptionsDialog, RecordKeepsTheEditsAndCancelOrEscapeSayCancel) {
  RecordOptionsDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Record to .mid file");
  app::RecordForm form;
  form.numberFields = {"3", "4", "90", "120"};
  QTimer::singleShot(0, &dialog, [&] {
    dialog.numberFields[3]->setText("240");
    dialog.tempoOptions[1]->setChecked(true);
    dialog.silentCheck->setChecked(false);
    dialog.dialogButtons[0]->click();
  });
  dialog.ShowModal(form);
  EXPECT_EQ(form.Tag, "0");
  EXPECT_EQ(form.numberFields[3], "240");
  EXPECT_FALSE(form.markers);
  EXPECT_FALSE(form.silent);
  EXPECT_FALSE(dialog.isVisible());

  QTimer::singleShot(0, &dialog, [&] { dialog.dialogButtons[1]->click(); });
  dialog.ShowModal(form);
  EXPECT_EQ(form.Tag, "1");

  QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
  dialog.ShowModal(form);
  EXPECT_EQ(form.Tag, "1");
}

TEST(RecordOptionsDialog, NumberBoxesTakeOnlyDigits) {
  RecordOptionsDialog dialog;
  dialog.numberFields[2]->clear();
  QTest::keyClicks(dialog.numberFields[2], "1a2-3x4");
  EXPECT_EQ(dialog.numberFields[2]->text(), "123");  // at most three digits
  QTest::keyClicks(dialog.numberFields[0], "9b9");
  EXPECT_EQ(dialog.numberFields[0]->text(), "99");
}

}  // namespace
