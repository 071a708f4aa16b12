#include "app/PolyDurEditorWindow.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "editor/BeatChecker.h"

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr const char* kFilter = "HDS files|*.hds|All Files|*.*";
constexpr int32_t kOpenFlags = 4100;  // hide read-only, file must exist
constexpr int32_t kSaveFlags = 6;     // prompt before overwriting, hide read-only
constexpr std::array<int, 6> kFieldX{360, 1560, 2760, 3960, 5160, 6360};
constexpr std::array<int, 2> kFieldY{4440, 5280};

QFont EditorFont(const char* family) {
  QFont font(family);
  font.setPointSizeF(9.75);
  return font;
}

QPushButton* NewButton(QWidget* client, const QString& text, const QString& tip) {
  auto* button = new QPushButton(text, client);
  button->setToolTip(tip);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

PolyDurEditorWindow::PolyDurEditorWindow(tz::Host& host, std::string MusicFolder, OpenDialogFn openDialog,
                                         SaveDialogFn saveDialog, CaptionFn caption, QWidget* owner)
    : QDialog(owner),
      host_(host),
      model_(host, std::move(MusicFolder)),
      openDialog_(std::move(openDialog)),
      saveDialog_(std::move(saveDialog)),
      caption_(std::move(caption)) {
  setObjectName("Form2");
  setWindowTitle("PolyDur Music Editor");
  // Fixed border, no maximise button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  if (owner) setWindowIcon(owner->windowIcon());
  setFont(EditorFont("MS Sans Serif"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto* client = new QWidget(this);
  BuildMenu(this);
  layout->addWidget(client);
  BuildControls(client);
  client->setFixedSize(9510 * logicalDpiX() / kTwipsPerInch, 6480 * logicalDpiY() / kTwipsPerInch);
  Connect();
  model_.CaptionChanged = [this](const std::string& path) {
    if (caption_) setWindowTitle(caption_(path));
  };
  Refresh();
}

void PolyDurEditorWindow::Place(QWidget* control, int left, int top, int width, int height) const {
  const int dx = logicalDpiX(), dy = logicalDpiY();
  control->setGeometry(left * dx / kTwipsPerInch, top * dy / kTwipsPerInch, width * dx / kTwipsPerInch,
                       height * dy / kTwipsPerInch);
}

QLabel* PolyDurEditorWindow::NewLabel(QWidget* client, const QString& text, int left, int top, int width, int height) {
  auto* label = new QLabel(text, client);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Place(label, left, top, width, height);
  // The designed boxes suit a small font: shrink the text until all of it fits.
  QFont font = label->font();
  while (label->heightForWidth(label->width()) > label->height() && font.pointSizeF() > 6.0) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
  }
  return label;
}

void PolyDurEditorWindow::BuildMenu(QWidget* menuHost) {
  auto* bar = new QMenuBar(menuHost);
  layout()->setMenuBar(bar);
  QMenu* file = bar->addMenu("&File");
  mnuFileNew = file->addAction("New...");
  mnuFileOpen = file->addAction("&Open a file...");
  mnuFileSave = file->addAction("&Save file as...");
  mnuFileExit = file->addAction("E&xit");
}

void PolyDurEditorWindow::BuildControls(QWidget* client) {
  lineList = new QListWidget(client);
  lineList->setObjectName("List1");
  lineList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lineList->setFont(EditorFont("Courier New"));
  Place(lineList, 360, 240, 3975, 3900);
  NewLabel(client,
           "This screen can be used to edit note lines under the '[Notes]' section in PolyDur syntax files.  For "
           "other editing, just edit as plain text in a word processor or spreadsheet program.",
           4680, 120, 4575, 975);
  NewLabel(client, "The line 'PolyDur=True' must exist in the .HDS header to be played correctly as a PolyDur file.",
           4680, 1320, 4575, 495);
  NewLabel(client,
           "This screen will support up to 12 note polyphony.  Use 'PolyPhony=x' in the file to specify other than 3.",
           4680, 2040, 4575, 495);
  NewLabel(client, "This program will add a default hammered dulcimer bridge # at the end of each note if necessary",
           4680, 2760, 4575, 495);
  deleteButton = NewButton(client, "&Delete line(s)", "Delete selected lines");
  Place(deleteButton, 4680, 3480, 1335, 495);
  insertButton = NewButton(client, "&Insert lines", "Insert lines");
  Place(insertButton, 6360, 3480, 1335, 495);
  for (int k = 0; k < editor::kNoteFieldCount; ++k) {
    auto* field = new QLineEdit(client);
    field->setObjectName(QString("Text1_%1").arg(k));
    field->setFont(EditorFont("Courier New"));
    field->installEventFilter(this);
    Place(field, kFieldX[k % 6], kFieldY[k / 6], 975, 360);
    if (k % 6 != 5) NewLabel(client, "/", kFieldX[k % 6] + 1035, kFieldY[k / 6] + 60, 120, 300);
    noteFields[k] = field;
  }
  NewLabel(client, "eg. 16A#++", 120, 4920, 1215, 255);
  percussionLabel = NewLabel(client, "Percussion", 3960, 5040, 1155, 255);  // wide enough at the desktop font
  percussionLabel->setToolTip("GM specifies Track 10 is percussion only");
  NewLabel(client, "------->", 7560, 4920, 615, 255);
  // The bracket from both rows of fields to the two buttons at the right.
  for (const auto& [left, top, width, height] :
       {std::array<int, 4>{7440, 4620, 15, 840}, std::array<int, 4>{7440, 4620, 690, 15},
        std::array<int, 4>{7440, 5460, 690, 15}}) {
    auto* line = new QFrame(client);
    line->setFrameShape(width > height ? QFrame::HLine : QFrame::VLine);
    Place(line, left, top, width, height);
  }
  appendButton = NewButton(client, "&Append", "Append to the end of the song");
  Place(appendButton, 8160, 4433, 1095, 375);
  changeButton = NewButton(client, "&Change", "Change selected line");
  Place(changeButton, 8160, 5273, 1095, 375);
  testButton = NewButton(client, "&Test beats...", "Test # of beats/measure");
  Place(testButton, 2640, 5880, 1335, 375);
  exitButton = NewButton(client, "E&xit", QString());
  Place(exitButton, 5625, 5880, 1215, 375);
}

void PolyDurEditorWindow::Connect() {
  connect(lineList, &QListWidget::itemSelectionChanged, this, &PolyDurEditorWindow::LineSelectionChanged);
  connect(lineList, &QListWidget::currentRowChanged, this, &PolyDurEditorWindow::CurrentLineChanged);
  for (int k = 0; k < editor::kNoteFieldCount; ++k)
    connect(noteFields[k], &QLineEdit::textEdited, this,
            [this, k](const QString& text) { model_.Fields[k] = text.toStdString(); });
  connect(appendButton, &QPushButton::clicked, this, [this] {
    model_.AppendOrChange(false);
    Refresh();
  });
  connect(changeButton, &QPushButton::clicked, this, [this] {
    model_.AppendOrChange(true);
    Refresh();
  });
  connect(deleteButton, &QPushButton::clicked, this, [this] {
    model_.DeleteOrInsert(false);
    Refresh();
  });
  connect(insertButton, &QPushButton::clicked, this, [this] {
    model_.DeleteOrInsert(true);
    Refresh();
  });
  connect(testButton, &QPushButton::clicked, this, [this] {
    editor::RunBeatChecker(model_, host_);
    Refresh();
  });
  connect(exitButton, &QPushButton::clicked, this, &PolyDurEditorWindow::RequestClose);
  connect(mnuFileExit, &QAction::triggered, this, &PolyDurEditorWindow::RequestClose);
  connect(mnuFileNew, &QAction::triggered, this, [this] {
    model_.New();
    Refresh();
  });
  connect(mnuFileOpen, &QAction::triggered, this, [this] {
    model_.Open([this](const std::string& folder, const std::string& file) { return PickOpen(folder, file); });
    Refresh();
  });
  connect(mnuFileSave, &QAction::triggered, this, [this] {
    model_.SaveAs([this](const std::string& folder, const std::string& file) { return PickSave(folder, file); });
    Refresh();
  });
}

std::string PolyDurEditorWindow::PickOpen(const std::string& folder, const std::string& file) {
  if (!openDialog_) return {};
  return openDialog_(this, "hds", kFilter, kOpenFlags, folder, "Open an .HDS file", 1, file);
}

std::string PolyDurEditorWindow::PickSave(const std::string& folder, const std::string& file) {
  if (!saveDialog_) return {};
  return saveDialog_(this, "hds", kFilter, kSaveFlags, file, folder, "", 1);
}

void PolyDurEditorWindow::Refresh() {
  refreshing_ = true;
  RefreshList();
  RefreshFields();
  changeButton->setEnabled(model_.ChangeEnabled);
  mnuFileSave->setEnabled(model_.SaveEnabled);
  QPushButton* defaultButton = model_.Default == editor::DefaultButton::Change ? changeButton : appendButton;
  appendButton->setDefault(defaultButton == appendButton);
  changeButton->setDefault(defaultButton == changeButton);
  refreshing_ = false;
  ApplyFocus();
}

void PolyDurEditorWindow::RefreshList() {
  const auto& lines = model_.Lines;
  bool same = lineList->count() == static_cast<int>(lines.size());
  for (int i = 0; same && i < lineList->count(); ++i) same = lineList->item(i)->text().toStdString() == lines[i];
  if (!same) {
    lineList->clear();
    for (const std::string& line : lines) lineList->addItem(QString::fromStdString(line));
  }
  if (model_.Current >= 0) lineList->setCurrentRow(model_.Current, QItemSelectionModel::NoUpdate);
  for (int i = 0; i < lineList->count(); ++i) lineList->item(i)->setSelected(model_.Selected[i]);
}

void PolyDurEditorWindow::RefreshFields() {
  for (int k = 0; k < editor::kNoteFieldCount; ++k) {
    QLineEdit* field = noteFields[k];
    const QString text = QString::fromStdString(model_.Fields[k]);
    if (field->text() != text) field->setText(text);
    field->setEnabled(model_.FieldEnabled[k]);
    QPalette colours = field->palette();
    colours.setColor(QPalette::Base, model_.FieldEnabled[k] ? palette().color(QPalette::Active, QPalette::Base)
                                                            : palette().color(QPalette::Disabled, QPalette::Text));
    field->setPalette(colours);
  }
}

void PolyDurEditorWindow::ApplyFocus() {
  if (model_.Focus == editor::FocusTarget::Field1) noteFields[0]->setFocus();
  if (model_.Focus == editor::FocusTarget::List) lineList->setFocus();
  model_.Focus = editor::FocusTarget::None;
}

void PolyDurEditorWindow::LineSelectionChanged() {
  if (refreshing_) return;
  for (int i = 0; i < lineList->count(); ++i) model_.SetSelected(i, lineList->item(i)->isSelected());
}

void PolyDurEditorWindow::CurrentLineChanged(int row) {
  if (refreshing_ || row < 0) return;
  model_.SetCurrent(row);
  refreshing_ = true;
  RefreshFields();
  refreshing_ = false;
}

bool PolyDurEditorWindow::eventFilter(QObject* watched, QEvent* event) {
  // A note field that gets the focus has its whole text selected (after the click has placed the caret).
  if (event->type() == QEvent::FocusIn)
    if (auto* field = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, field, &QLineEdit::selectAll);
  return QDialog::eventFilter(watched, event);
}

void PolyDurEditorWindow::ShowEditor() {
  show();
  raise();
  activateWindow();
}

void PolyDurEditorWindow::RequestClose() {
  pendingMode_ = editor::CloseMode::Code;
  close();
}

void PolyDurEditorWindow::reject() { RequestClose(); }

void PolyDurEditorWindow::closeEvent(QCloseEvent* event) {
  const editor::CloseMode mode = pendingMode_;
  pendingMode_ = editor::CloseMode::CloseBox;
  const editor::CloseDecision decision = model_.QueryUnload(mode, isVisible());
  if (decision == editor::CloseDecision::Hide) hide();
  if (decision == editor::CloseDecision::Close) {
    event->accept();
    return;
  }
  event->ignore();
}

bool PolyDurEditorWindow::Unload(editor::CloseMode mode) {
  const editor::CloseDecision decision = model_.QueryUnload(mode, isVisible());
  if (decision == editor::CloseDecision::Hide) hide();
  return decision == editor::CloseDecision::Close;
}
