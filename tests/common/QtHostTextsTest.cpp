// The program's boxes show their texts as written: no "&" is taken for an access-key mark and no
// text is read as markup. What the box's label paints is compared with what a plain label
// painting the same text paints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "app/QtHost.h"

namespace {

const char* const kTexts[] = {
    "Use 0 if no trailing value(s).  Prefix hex values with '&h'",
    "Tom & Jerry && co",
    "<b>[Midi &HB0 7 80]</b> &amp; more",
};

QImage Pixels(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

// A label that paints `text` as written, in the look and size of `like`.
QImage AsWritten(const QLabel* like, const QString& text) {
  QLabel plain;
  plain.setTextFormat(Qt::PlainText);
  plain.setText(text);
  plain.setFont(like->font());
  plain.setPalette(like->palette());
  plain.setAlignment(like->alignment());
  plain.setWordWrap(like->wordWrap());
  plain.setMargin(like->margin());
  plain.setIndent(like->indent());
  plain.setContentsMargins(like->contentsMargins());
  plain.setFrameStyle(like->frameStyle());
  plain.resize(like->size());
  return Pixels(&plain);
}

bool HasInk(const QImage& image) {
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != first) return true;
  return false;
}

// Runs `look` on the box once it is up, then closes it.
void WhenShown(const std::function<void(QWidget*)>& look) {
  QTimer::singleShot(0, [look] {
    QWidget* box = QApplication::activeModalWidget();
    if (box) look(box);
    else ADD_FAILURE() << "no box shown";
    if (box) box->close();
  });
}

TEST(QtHostTexts, InputBoxPromptShowsAsWritten) {
  tz::QtHost host;
  for (const char* text : kTexts) {
    QImage shown, expected;
    QString keys = "none";
    WhenShown([&](QWidget* box) {
      auto* label = box->findChild<QLabel*>();
      ASSERT_NE(label, nullptr);
      shown = Pixels(label);
      expected = AsWritten(label, QString::fromUtf8(text));
      keys = QKeySequence::mnemonic(label->text()).toString();
    });
    EXPECT_FALSE(host.InputBox(text, {}, "144 60 100"));
    ASSERT_TRUE(HasInk(expected)) << "the reference label painted nothing: " << text;
    EXPECT_TRUE(shown == expected) << text;
    EXPECT_EQ(keys.toStdString(), "") << "an access key in: " << text;
  }
}

TEST(QtHostTexts, InputBoxReturnsTheTypedAnswer) {
  tz::QtHost host;
  WhenShown([](QWidget* box) {
    auto* dialog = qobject_cast<QInputDialog*>(box);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->textValue().toStdString(), "144 60 100");
    EXPECT_EQ(dialog->windowTitle().toStdString(), tz::kAppTitle);
    dialog->setTextValue("&h90 &h3C &h64");
    dialog->accept();
  });
  EXPECT_EQ(host.InputBox(kTexts[0], {}, "144 60 100"), std::optional<std::string>("&h90 &h3C &h64"));
}

TEST(QtHostTexts, MessageBoxTextShowsAsWritten) {
  tz::QtHost host;
  for (const char* text : kTexts) {
    QImage shown, expected;
    WhenShown([&](QWidget* box) {
      auto* label = box->findChild<QLabel*>("qt_msgbox_label");
      ASSERT_NE(label, nullptr);
      shown = Pixels(label);
      expected = AsWritten(label, QString::fromUtf8(text));
    });
    host.MsgBox(text, tz::Buttons::OK, tz::Icon::Exclamation, {}, std::nullopt);
    ASSERT_TRUE(HasInk(expected)) << "the reference label painted nothing: " << text;
    EXPECT_TRUE(shown == expected) << text;
  }
}

}  // namespace
