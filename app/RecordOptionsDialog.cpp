#include "app/RecordOptionsDialog.h"

#include "app/QtHost.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Digits only, at most `digits` of them; entering the box selects its text.
QLineEdit* DigitBox(QWidget* parent, int digits) {
  auto* box = new QLineEdit(parent);
  box->setValidator(new QRegularExpressionValidator(QRegularExpression(QString("[0-9]{0,%1}").arg(digits)), box));
  box->setMaxLength(digits);
  box->setAlignment(Qt::AlignRight);
  box->setMaximumWidth(60);
  return box;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

RecordOptionsDialog::RecordOptionsDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setWindowTitle("Record to .mid file");
  auto* grid = new QGridLayout(this);
  int row = 0;
  numberFields[2] = DigitBox(this, 3);
  numberFields[2]->setToolTip(
      "You'll usually want to express this in quarter notes per minute, but it's not mandatory.");
  grid->addWidget(new QLabel("Beginning tempo:", this), row, 0);
  grid->addWidget(numberFields[2], row++, 1);

  numberFields[0] = DigitBox(this, 2);
  numberFields[1] = DigitBox(this, 2);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  auto* signature = new QVBoxLayout;
  signature->addWidget(numberFields[0]);
  signature->addWidget(line);
  signature->addWidget(numberFields[1]);
  grid->addWidget(new QLabel("Beginning time signature:", this), row, 0);
  grid->addLayout(signature, row++, 1);

  numberFields[3] = DigitBox(this, 3);
  numberFields[3]->setToolTip("Range 120-480.  Best to use multiples of 3, 4, 8, and 24");
  grid->addWidget(new QLabel("Ticks per quarter note:", this), row, 0);
  grid->addWidget(numberFields[3], row++, 1);

  textFields[0] = new QLineEdit(this);
  textFields[0]->setToolTip(
      "The song title, tempo, and time sig will be written to the file.  You can enter here additional text info, for "
      "instance the song's key signature, that you want to also add to the file.");
  grid->addWidget(new QLabel("Text to add to control track (optional):", this), row++, 0, 1, 2);
  grid->addWidget(textFields[0], row++, 0, 1, 2);
  textFields[1] = new QLineEdit(this);
  grid->addWidget(new QLabel("Instrument track title (eg. Piano, flute) (optional):", this), row++, 0, 1, 2);
  grid->addWidget(textFields[1], row++, 0, 1, 2);

  auto* frame = new QGroupBox("Tempo changes", this);
  frame->setToolTip("These apply to tempo changes that occur after the beginning tempo");
  auto* options = new QVBoxLayout(frame);
  tempoOptions[0] = new QRadioButton("Add to file as Markers (recommended)", frame);
  tempoOptions[0]->setToolTip("Markers let you find and insert tempo changes post-recording (better)");
  tempoOptions[1] = new QRadioButton("Add as Tempo Meta events (see tooltip)", frame);
  tempoOptions[1]->setToolTip("This is a beta function, for advanced users.  May require post-recording adjustments.");
  options->addWidget(tempoOptions[0]);
  options->addWidget(tempoOptions[1]);
  grid->addWidget(frame, row++, 0, 1, 2);

  silentCheck = new QCheckBox("Record in silent mode", this);
  silentCheck->setToolTip(
      "If checked, the output will go to only the .mid file, rather than to also play to the soundcard or other output "
      "device.  On older computers, this might prevent some lag");
  grid->addWidget(silentCheck, row++, 0, 1, 2);

  dialogButtons[0] = new QPushButton("&Record", this);
  dialogButtons[1] = new QPushButton("&Cancel", this);
  dialogButtons[0]->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(dialogButtons[0]);
  buttons->addWidget(dialogButtons[1]);
  grid->addLayout(buttons, row++, 0, 1, 2);
  connect(dialogButtons[0], &QPushButton::clicked, this, [this] {
    tag_ = "0";
    hide();
    done(Accepted);
  });
  connect(dialogButtons[1], &QPushButton::clicked, this, &RecordOptionsDialog::reject);
  for (QLineEdit* box : numberFields) box->installEventFilter(this);
  tz::MakeFixedDialog(this);
}

bool RecordOptionsDialog::eventFilter(QObject* watched, QEvent* event) {
  // Entering a number box selects its whole text, so typing replaces it.
  if (event->type() == QEvent::FocusIn)
    if (auto* box = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, box, &QLineEdit::selectAll);
  return QDialog::eventFilter(watched, event);
}

void RecordOptionsDialog::ShowModal(app::RecordForm& form) {
  for (size_t i = 0; i < numberFields.size(); ++i) numberFields[i]->setText(Q(form.numberFields[i]));
  for (size_t i = 0; i < textFields.size(); ++i) textFields[i]->setText(Q(form.textFields[i]));
  tempoOptions[form.markers ? 0 : 1]->setChecked(true);
  silentCheck->setChecked(form.silent);
  tag_ = form.Tag;
  QLineEdit* first = form.Tag == "2" ? numberFields[3] : numberFields[2];
  QTimer::singleShot(0, first, [first] { first->setFocus(); });
  exec();
  for (size_t i = 0; i < numberFields.size(); ++i) form.numberFields[i] = numberFields[i]->text().toStdString();
  for (size_t i = 0; i < textFields.size(); ++i) form.textFields[i] = textFields[i]->text().toStdString();
  form.markers = tempoOptions[0]->isChecked();
  form.silent = silentCheck->isChecked();
  form.Tag = tag_;
}

void RecordOptionsDialog::reject() {
  tag_ = "1";
  QDialog::reject();
}

void RecordOptionsDialog::closeEvent(QCloseEvent* event) {
  tag_ = "1";
  QDialog::closeEvent(event);
}
