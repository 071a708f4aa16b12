#include "app/DeviceDialog.h"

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

DeviceDialog::DeviceDialog(midi::State& s, tz::Host& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      s_(s),
      host_(host) {
  setObjectName("frmDevCap");
  setWindowTitle("Devices");
  setFixedSize(TwipsToPixels(3210, logicalDpiX()), TwipsToPixels(4290, logicalDpiY()));

  portModeList = new QComboBox(this);
  portModeList->setObjectName("Combo1");
  for (const auto& text : model_.portModeList) portModeList->addItem(Q(text));
  listLabels[1] = new QLabel("IN", this);
  inputList = new QListWidget(this);
  inputList->setObjectName("lstIn");
  listLabels[0] = new QLabel("OUT", this);
  outputList = new QListWidget(this);
  outputList->setObjectName("lstOut");
  propertiesButton = new QPushButton("&Properties", this);
  okButton = new QPushButton("&OK", this);
  okButton->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(propertiesButton);
  buttons->addWidget(okButton);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(3);
  for (QWidget* w :
       {static_cast<QWidget*>(portModeList), static_cast<QWidget*>(listLabels[1]), static_cast<QWidget*>(inputList),
        static_cast<QWidget*>(listLabels[0]), static_cast<QWidget*>(outputList)})
    layout->addWidget(w);
  layout->addLayout(buttons);

  connect(portModeList, &QComboBox::currentIndexChanged, this, [this](int i) { model_.portModeIndex = i; });
  connect(inputList, &QListWidget::currentRowChanged, this, [this](int row) { model_.inputIndex = row; });
  connect(outputList, &QListWidget::currentRowChanged, this, [this](int row) { model_.outputIndex = row; });
  connect(okButton, &QPushButton::clicked, this, &DeviceDialog::Confirm);
  connect(propertiesButton, &QPushButton::clicked, this, &DeviceDialog::ShowProperties);
  FitEntries();
}

void DeviceDialog::LoadOnce(midi::DeviceCapsSource& caps, const midi::DeviceSettingsText& settings) {
  if (model_.Loaded) return;
  model_.Load(s_, caps, settings, &host_);
  Refresh();
}

// Puts the model's lists and selections into the controls.
void DeviceDialog::Refresh() {
  const QSignalBlocker b1(portModeList), b2(inputList), b3(outputList);
  inputList->clear();
  for (const auto& e : model_.inputList) inputList->addItem(Q(e.text));
  outputList->clear();
  for (const auto& e : model_.outputList) {
    auto* item = new QListWidgetItem(Q(e.text), outputList);
    item->setData(Qt::UserRole, e.itemData);
  }
  inputList->setCurrentRow(model_.inputIndex);
  outputList->setCurrentRow(model_.outputIndex);
  portModeList->setCurrentIndex(model_.portModeIndex);
  FitEntries();
}

// The designed width holds the entries in a small bitmap font: at the desktop's font the dialog
// grows (up to half the screen) so each mode and port reads whole; a longer port name is cut in
// its middle, with the whole name in its tooltip.
void DeviceDialog::FitEntries() {
  int widest = 0;
  const QFontMetrics fm = fontMetrics();
  for (int i = 0; i < portModeList->count(); ++i)
    widest = std::max(widest, fm.horizontalAdvance(portModeList->itemText(i)) + 40);
  for (QListWidget* list : {inputList, outputList}) {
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

void DeviceDialog::ShowModal() {
  if (isVisible()) return;
  exec();
}

void DeviceDialog::showEvent(QShowEvent* event) {
  model_.Activate();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  QDialog::showEvent(event);
}

void DeviceDialog::Confirm() {
  model_.Ok();
  hide();
  done(Accepted);
}

void DeviceDialog::ShowProperties() { host_.MsgBox(model_.PropertiesText(), tz::Buttons::OK, tz::Icon::None, {}); }

// The close box only hides the dialog; the tag stays "0", so nothing is applied.
void DeviceDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
  reject();
}

// The dialog has no cancel button, so Escape does not close it.
void DeviceDialog::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cancel)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void DeviceDialog::reject() {
  hide();
  done(Rejected);
}

bool DeviceDialog::Unload() {
  if (isVisible()) {
    reject();
    return false;
  }
  if (WriteSettings) WriteSettings();
  return true;
}
