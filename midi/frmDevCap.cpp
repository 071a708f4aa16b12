#include "midi/frmDevCap.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "common/Host.h"

namespace {

int TwipsToPixels(int twips, int dpi) { return twips * dpi / 1440; }

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

frmDevCap::frmDevCap(midi::State& s, tz::Host& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      s_(s),
      host_(host) {
  setObjectName("frmDevCap");
  setWindowTitle("Devices");
  setFixedSize(TwipsToPixels(3210, logicalDpiX()), TwipsToPixels(4290, logicalDpiY()));

  Combo1 = new QComboBox(this);
  Combo1->setObjectName("Combo1");
  for (const auto& text : model_.Combo1) Combo1->addItem(Q(text));
  lbl[1] = new QLabel("IN", this);
  lstIn = new QListWidget(this);
  lstIn->setObjectName("lstIn");
  lbl[0] = new QLabel("OUT", this);
  lstOut = new QListWidget(this);
  lstOut->setObjectName("lstOut");
  cmdEigensch = new QPushButton("&Properties", this);
  cmdOK = new QPushButton("&OK", this);
  cmdOK->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdEigensch);
  buttons->addWidget(cmdOK);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(3);
  for (QWidget* w : {static_cast<QWidget*>(Combo1), static_cast<QWidget*>(lbl[1]),
                     static_cast<QWidget*>(lstIn), static_cast<QWidget*>(lbl[0]), static_cast<QWidget*>(lstOut)})
    layout->addWidget(w);
  layout->addLayout(buttons);

  connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int i) { model_.Combo1Index = i; });
  connect(lstIn, &QListWidget::currentRowChanged, this, [this](int row) { model_.lstInIndex = row; });
  connect(lstOut, &QListWidget::currentRowChanged, this, [this](int row) { model_.lstOutIndex = row; });
  connect(cmdOK, &QPushButton::clicked, this, &frmDevCap::cmdOK_Click);
  connect(cmdEigensch, &QPushButton::clicked, this, &frmDevCap::cmdEigensch_Click);
  FitEntries();
}

void frmDevCap::LoadOnce(midi::DeviceCapsSource& caps, const midi::DeviceSettingsText& settings) {
  if (model_.Loaded) return;
  model_.Load(s_, caps, settings, &host_);
  Refresh();
}

// Puts the model's lists and selections into the controls.
void frmDevCap::Refresh() {
  const QSignalBlocker b1(Combo1), b2(lstIn), b3(lstOut);
  lstIn->clear();
  for (const auto& e : model_.lstIn) lstIn->addItem(Q(e.text));
  lstOut->clear();
  for (const auto& e : model_.lstOut) {
    auto* item = new QListWidgetItem(Q(e.text), lstOut);
    item->setData(Qt::UserRole, e.itemData);
  }
  lstIn->setCurrentRow(model_.lstInIndex);
  lstOut->setCurrentRow(model_.lstOutIndex);
  Combo1->setCurrentIndex(model_.Combo1Index);
  FitEntries();
}

// The designed width holds the entries in a small bitmap font: at the desktop's font the dialog
// grows (up to half the screen) so each mode and port reads whole; a longer port name is cut in
// its middle, with the whole name in its tooltip.
void frmDevCap::FitEntries() {
  int widest = 0;
  const QFontMetrics fm = fontMetrics();
  for (int i = 0; i < Combo1->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(Combo1->itemText(i)) + 40);
  for (QListWidget* list : {lstIn, lstOut}) {
    list->setTextElideMode(Qt::ElideMiddle);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int i = 0; i < list->count(); ++i) {
      QListWidgetItem* item = list->item(i);
      item->setToolTip(item->text());
      widest = std::max(widest, fm.horizontalAdvance(item->text()) + 24);
    }
  }
  int limit = 1280 / 2;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) limit = screen->availableGeometry().width() / 2;
  const int designed = TwipsToPixels(3210, logicalDpiX());
  setFixedWidth(std::clamp(widest + 12, designed, std::max(designed, limit)));
}

void frmDevCap::ShowModal() {
  if (isVisible()) return;
  exec();
}

void frmDevCap::showEvent(QShowEvent* event) {
  model_.Activate();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  QDialog::showEvent(event);
}

void frmDevCap::cmdOK_Click() {
  model_.Ok();
  hide();
  done(Accepted);
}

void frmDevCap::cmdEigensch_Click() { host_.MsgBox(model_.PropertiesText(), tz::Buttons::OK, tz::Icon::None, {}); }

// The close box only hides the dialog; the tag stays "0", so nothing is applied.
void frmDevCap::closeEvent(QCloseEvent* event) {
  event->ignore();
  reject();
}

// The dialog has no cancel button, so Escape does not close it.
void frmDevCap::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cancel)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void frmDevCap::reject() {
  hide();
  done(Rejected);
}

bool frmDevCap::Unload() {
  if (isVisible()) {
    reject();
    return false;
  }
  if (WriteSettings) WriteSettings();
  return true;
}
