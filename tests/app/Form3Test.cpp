// The recording options dialog: what Record, Cancel and Escape leave in the form, digits only.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "app/Form3.h"

namespace {

TEST(Form3, RecordKeepsTheEditsAndCancelOrEscapeSayCancel) {
  Form3 dialog;
  EXPECT_EQ(dialog.windowTitle(), "Record to .mid file");
  app::RecordForm form;
  form.Text1 = {"3", "4", "90", "120"};
  QTimer::singleShot(0, &dialog, [&] {
    dialog.Text1[3]->setText("240");
    dialog.Option1[1]->setChecked(true);
    dialog.Check2->setChecked(false);
    dialog.Command3[0]->click();
  });
  dialog.ShowModal(form);
  EXPECT_EQ(form.Tag, "0");
  EXPECT_EQ(form.Text1[3], "240");
  EXPECT_FALSE(form.markers);
  EXPECT_FALSE(form.silent);
  EXPECT_FALSE(dialog.isVisible());

  QTimer::singleShot(0, &dialog, [&] { dialog.Command3[1]->click(); });
  dialog.ShowModal(form);
  EXPECT_EQ(form.Tag, "1");

  QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
  dialog.ShowModal(form);
  EXPECT_EQ(form.Tag, "1");
}

TEST(Form3, NumberBoxesTakeOnlyDigits) {
  Form3 dialog;
  dialog.Text1[2]->clear();
  QTest::keyClicks(dialog.Text1[2], "1a2-3x4");
  EXPECT_EQ(dialog.Text1[2]->text(), "123");  // at most three digits
  QTest::keyClicks(dialog.Text1[0], "9b9");
  EXPECT_EQ(dialog.Text1[0]->text(), "99");
}

}  // namespace
