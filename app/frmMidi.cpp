#include "app/frmMidi.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "app/CreateFormCaption.h"
#include "app/FileDialogs.h"
#include "app/SongListModel.h"
#include "app/VolumeBar.h"
#include "app/ChannelPanel.h"
#include "app/PerformanceSettings.h"
#include "app/RecordCommand.h"
#include "app/WindowPlayerView.h"
#include "maps/KeyboardPlay.h"
#include "midi/MidiBackend.h"
#include "midi/SoundCommands.h"
#include "player/Player.h"
#include "common/ProgramPaths.h"
#include "song/SongReader.h"

namespace {

constexpr int kTwipsPerInch = 1440;
// The designed client area: the window's 11910 x 8340 twips without its border and caption.
constexpr int kClientWidthTwips = 11790;
constexpr int kClientHeightTwips = 7575;

QFrame* NewHost(QWidget* parent, const char* name) {
  auto* host = new QFrame(parent);
  host->setObjectName(name);
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return host;
}

// The designed sizes were made for a small bitmap font: shrink a control's font until its
// text fits the designed width, so nothing is cut off on a desktop with wider fonts.
int NeededWidth(QWidget* control) {
  // A push button's size hint asks for a wide margin it does not need for its text.
  if (auto* button = qobject_cast<QPushButton*>(control))
    return control->fontMetrics().horizontalAdvance(button->text().remove('&')) + 10;
  return control->sizeHint().width();
}

void FitTextToWidth(QWidget* control) {
  constexpr double kSmallestPoint = 6.0;
  QFont font = control->font();
  while (NeededWidth(control) > control->width() && font.pointSizeF() > kSmallestPoint) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
    control->setFont(font);
  }
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

}  // namespace

frmMidi::frmMidi(tz::Host* host, QWidget* parent)
    : QMainWindow(parent), qtHost_(this), host_(host ? host : &qtHost_) {
  setWindowTitle("Tarrovane_Note Zodido");
  state_.Host = host_;
  state_.MusicFolder = tz::DataPath("Music");
  state_.Clock = &clock_;
  CreateMenus();
  CreateControls();
  PlaceControls();
  CreateParts();
  ConnectCommands();
  CenterOnScreen();
}

void frmMidi::CenterOnScreen() {
  if (const QScreen* screen = this->screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

frmMidi::~frmMidi() {
  // The input thread must be gone before the window it reports to.
  state_.MidiInDisplay = nullptr;
  state_.MidiInHandle.reset();
  state_.MidiOutHandle.reset();
  // The child widgets refer to members (the panel's logic, the pictures, the host): they go
  // before the members do, not after them with the base class.
  qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

const song::SongLines& frmMidi::SongLines() const { return List1Model->Lines(); }

void frmMidi::CreateMenus() {
  QMenuBar* bar = menuBar();
  mnuFile = bar->addMenu("&File");
  mnuSongOpen = mnuFile->addAction("&Load song...");
  mnuImportAbc = mnuFile->addAction("&Import ABC tune...");
  mnuFile->addSeparator();
  mnuFileSaveMid = mnuFile->addAction("&Save as .mid file...");
  mnuFile->addSeparator();
  mnuSongInfo = mnuFile->addAction("Song &Information");
  mnuFile->addSeparator();
  mnuHDSelect = mnuFile->addAction("Select hammered &dulcimer mapping...");
  mnuHDSelect->setEnabled(false);
  mnuFretBoardSelect = mnuFile->addAction("Select &fretboard mapping...");
  mnuFile->addSeparator();
  mnuExit = mnuFile->addAction("E&xit");

  mnuEdit = bar->addMenu("&Edit");
  mnuSongEdit = mnuEdit->addAction("&Edit song in external app");
  mnuEditPolydur = mnuEdit->addAction("Edit &Polydur song");

  mnuSound = bar->addMenu("&Sound");
  mnuSelectPorts = mnuSound->addAction("&Select midi ports...");
  mnuSoundSend = mnuSound->addAction("Send immediate &midi command...");
  mnuSoundReset = mnuSound->addAction("&Reset all midi controllers for current or all channels...");
  mnuGMReset = mnuSound->addAction("Send &GM reset");
  mnuDynamic = mnuSound->addMenu("Default &dynamic");
  mnuDynGroup = new QActionGroup(this);
  const char* dynNames[] = {"Pianissimo (pp)", "Piano (p)",  "Mezzo-piano (mp)",
                            "Mezzo-forte (mf)", "Forte (f)", "Fortissimo (ff)"};
  for (size_t i = 0; i < mnuDyn.size(); ++i) {
    mnuDyn[i] = mnuDynamic->addAction(dynNames[i]);
    mnuDyn[i]->setCheckable(true);
    mnuDynGroup->addAction(mnuDyn[i]);
  }
  mnuSlurFactor = mnuSound->addAction("&Slur velocity factor...");
  mnuNoteOFFDelay = mnuSound->addAction("Note OFF/ON delay = 0...");

  mnuSettings = bar->addMenu("&Settings");
  mnuSettingsResetAll = mnuSettings->addAction("&Reset all midi controllers before playing .hds files");
  mnuSettingsResetAll->setCheckable(true);
  mnuSettingsResetAll->setChecked(true);
  mnuMisMatchIgnore = mnuSettings->addAction("&Ignore slur/tie/legato count mismatches");
  mnuMisMatchIgnore->setCheckable(true);
  mnuDisplayStats = mnuSettings->addAction("&Calculate && display lag statistics");
  mnuDisplayStats->setCheckable(true);

  mnuHelp = bar->addMenu("&Help");
  mnuInstructions = mnuHelp->addAction("&Instructions");
  mnuAbout = mnuHelp->addAction("&About");

  mnuRCPic = new QMenu(this);
  mnuRCGetCursor = mnuRCPic->addAction("&Copy cursor coordinates to clipboard");
  mnuRCHD = new QMenu(this);
  mnuRCHDGetCursor = mnuRCHD->addAction("&Copy cursor coordinates to clipboard");
  mnuRCList = new QMenu(this);
  mnuRCListCopy = mnuRCList->addAction("&Copy line to clipboard");

  connect(mnuSongOpen, &QAction::triggered, this, &frmMidi::mnuSongOpen_Click);
  connect(mnuImportAbc, &QAction::triggered, this, &frmMidi::mnuImportAbc_Click);
  connect(mnuExit, &QAction::triggered, this, &QWidget::close);  // the close box's path
}

void frmMidi::CreateControls() {
  auto* client = new QWidget(this);
  setCentralWidget(client);

  Image2[0] = style()->standardIcon(QStyle::SP_MediaPause);
  Image2[1] = style()->standardIcon(QStyle::SP_MediaPlay);
  Command2 = new QPushButton(Image2[1], QString(), client);
  Command2->setObjectName("Command2");
  Command1 = new QPushButton(style()->standardIcon(QStyle::SP_MediaStop), QString(), client);
  Command1->setObjectName("Command1");

  Label3 = NewLabel(client, "Label3", " Duration    Note(s)");
  List1Model = new app::SongListModel(this);
  List1 = new QListView(client);
  List1->setObjectName("List1");
  List1->setModel(List1Model);
  List1->setUniformItemSizes(true);
  List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  List1->setToolTip("You can use the shift and ctrl keys to mark a specific section");

  Label5 = NewLabel(client, "Label5", "&Song Speed:");
  Label5->setWordWrap(true);
  Combo1 = new QComboBox(client);
  Combo1->setObjectName("Combo1");
  const std::pair<const char*, int> speeds[] = {{"100%", 100}, {"90%", 90}, {"80%", 80}, {"70%", 70},
                                                {"60%", 60},   {"50%", 50}, {"40%", 40}, {"30%", 0},
                                                {"20%", 0},    {"10%", 0}};
  for (const auto& [text, data] : speeds) Combo1->addItem(text, data);
  Combo1->setCurrentIndex(0);
  Combo1->setToolTip("Song playback speed");
  Label5->setBuddy(Combo1);

  Check1 = new QCheckBox("&Highlight each note as it plays", client);
  Check1->setObjectName("Check1");
  Check2 = new QCheckBox("Show &animation", client);
  Check2->setObjectName("Check2");
  Check2->setChecked(true);

  cmdAllNotesOff = new QPushButton("All Notes &Off", client);
  cmdAllNotesOff->setObjectName("cmdAllNotesOff");
  cmdAllNotesOff->setToolTip("Deletes notes still in the buffer");

  Label1 = NewLabel(client, "Label1", "Midi port:");
  lblMidiInfo = NewLabel(client, "lblMidiInfo", "Closed");
  lblMidiInfo->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  VScroll2 = new app::VolumeBar(client);
  VScroll2->setObjectName("VScroll2");
  Label10 = NewLabel(client, "Label10", "Out-port &Volume:");
  Label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label10->setWordWrap(true);
  Label10->setToolTip("Output port volume");
  Label10->setBuddy(VScroll2);

  Label2 = NewLabel(client, "Label2", "Note:");
  lblMseNote = NewLabel(client, "lblMseNote", "C4");
  lblMseNote->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  lblMseNote->setStyleSheet("color: darkblue;");
  Label4 = NewLabel(client, "Label4", "A440");
  MaximizeNote = NewLabel(client, "MaximizeNote", "Maximize this window to display the hammered dulcimer mapping");
  Label9 = NewLabel(client, "Label9", "Recording to .mid file");
  Label9->setStyleSheet("color: red; font-weight: bold;");
  Label9->hide();

  Frame1Host = NewHost(client, "Frame1Host");
  Frame1Host->setToolTip("Channels > 1 only used in PolyDur songs");
  PicScaleHost = NewHost(client, "PicScaleHost");
  Picture1Host = NewHost(client, "Picture1Host");
  PicHDMapHost = NewHost(client, "PicHDMapHost");
  PicHDMapHost->hide();
  picKlavHost = NewHost(client, "picKlavHost");
}

int frmMidi::TwipsToPixelsX(int twips) const { return twips * logicalDpiX() / kTwipsPerInch; }
int frmMidi::TwipsToPixelsY(int twips) const { return twips * logicalDpiY() / kTwipsPerInch; }

void frmMidi::PlaceTwips(QWidget* control, int left, int top, int width, int height) const {
  control->setGeometry(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height));
}

// The restored layout at the designed size (positions in twips).
void frmMidi::PlaceControls() {
  PlaceTwips(Label1, 240, 180, 855, 255);
  PlaceTwips(lblMidiInfo, 1080, 120, 2715, 375);
  PlaceTwips(cmdAllNotesOff, 4080, 0, 1065, 615);
  PlaceTwips(Frame1Host, 5520, 0, 4500, 855);  // up to the speed label, so its caption has room
  PlaceTwips(Label5, 10080, 60, 735, 495);
  PlaceTwips(Combo1, 10800, 120, 855, 360);
  PlaceTwips(Label2, 240, 840, 495, 255);
  PlaceTwips(lblMseNote, 840, 780, 3705, 360);
  PlaceTwips(Check2, 4800, 840, 1815, 255);
  PlaceTwips(Label9, 6720, 1493, 2295, 255);
  PlaceTwips(Label3, 9360, 960, 1695, 255);
  PlaceTwips(List1, 9360, 1200, 2295, 1630);
  PlaceTwips(PicScaleHost, 240, 1380, 8760, 2505);
  PlaceTwips(PicHDMapHost, 120, 600, 375, 375);
  PlaceTwips(Check1, 9360, 2860, 2295, 495);  // the list's width, so the caption has room
  PlaceTwips(Command2, 9360, 3540, 375, 375);
  PlaceTwips(Command1, 9840, 3540, 375, 375);
  PlaceTwips(VScroll2, 11400, 3355, 255, 735);
  PlaceTwips(Label10, 10440, 3480, 855, 495);
  // Just above the fretboard, clear of the staff and the note label.
  PlaceTwips(MaximizeNote, 2280, 3960, 5895, 255);
  PlaceTwips(Picture1Host, 240, 4260, 11415, 1935);
  PlaceTwips(Label4, 6120, 6290, 495, 255);
  PlaceTwips(picKlavHost, 278, 6540, 11354, 825);
  FitTextsAtTheNormalFont();
  for (QWidget* control : std::initializer_list<QWidget*>{Label1, Combo1, Label2, Check2, Label3, Label4, MaximizeNote,
                                                          Label9})
    FitTextToWidth(control);
  designedSize_ = QSize(TwipsToPixelsX(kClientWidthTwips), TwipsToPixelsY(kClientHeightTwips) + menuBar()->sizeHint().height());
  // A fixed border that still maximises: the desktop cannot shrink it, and a drag that makes
  // it larger is undone (KeepDesignedSize); a size limit would take the maximise button away.
  setMinimumSize(designedSize_);
  resize(designedSize_);
}

void frmMidi::KeepDesignedSize() {
  if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
  if (size() != designedSize_) resize(designedSize_);
}

// Texts that the normal font makes longer than their designed boxes get the room beside them,
// so they keep the font of their neighbours: the MIDI-in label grows down to the note row and
// right to the All Notes Off button, the button to the channel panel, and the highlight check
// box wraps onto its second designed line.
void frmMidi::FitTextsAtTheNormalFont() {
  const int gap = TwipsToPixelsX(60);
  lblMidiInfo->setMargin(0);
  const int threeLines = 3 * lblMidiInfo->fontMetrics().lineSpacing() + 2 * lblMidiInfo->frameWidth();
  const int roomDown = lblMseNote->y() - lblMidiInfo->y();
  lblMidiInfo->resize(cmdAllNotesOff->x() - gap - lblMidiInfo->x(),
                      std::max(lblMidiInfo->height(), std::min(threeLines, roomDown)));
  lblMidiInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  const QString buttonText = cmdAllNotesOff->text().remove('&');
  const int buttonNeeds = cmdAllNotesOff->fontMetrics().horizontalAdvance(buttonText) + 2 * gap + 8;
  cmdAllNotesOff->resize(std::min(std::max(cmdAllNotesOff->width(), buttonNeeds), Frame1Host->x() - gap - cmdAllNotesOff->x()),
                         cmdAllNotesOff->height());

  // A check box does not wrap its text: the break goes before the last word that would not fit.
  const QString caption = Check1->text();
  const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                        style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 4;
  const int room = Check1->width() - indicator;
  const QFontMetrics fm = Check1->fontMetrics();
  if (fm.horizontalAdvance(QString(caption).remove('&')) > room) {
    for (qsizetype space = caption.lastIndexOf(' '); space > 0; space = caption.lastIndexOf(' ', space - 1)) {
      if (fm.horizontalAdvance(caption.left(space).remove('&')) <= room) {
        Check1->setText(caption.left(space) + '\n' + caption.mid(space + 1));
        break;
      }
    }
  }
  Check1->resize(Check1->width(), std::max(Check1->height(), Check1->sizeHint().height()));
}

void frmMidi::ShowMidiInfo(const std::string& text) {
  // Each line cut with an ellipsis where the label ends; the whole text in the tooltip.
  const QString full = QString::fromStdString(text);
  const int width = lblMidiInfo->contentsRect().width();
  QStringList lines = full.split(QStringLiteral("\r\n"));
  for (QString& line : lines) line = lblMidiInfo->fontMetrics().elidedText(line, Qt::ElideRight, width);
  const QString shown = lines.join(QStringLiteral("\r\n"));
  lblMidiInfo->setText(shown);
  lblMidiInfo->setToolTip(shown == full ? QString() : full);
}

QString frmMidi::CreateFormCaption(const std::string& NewCaption, bool SubForm) {
  const QString caption = app::CreateFormCaption(NewCaption, SubForm, fontMetrics());
  if (!SubForm) setWindowTitle(caption);
  return caption;
}

void frmMidi::mnuSongOpen_Click() {
  const std::string folder = songOpenedBefore_ ? std::string() : state_.MusicFolder;
  songOpenedBefore_ = true;
  const std::string path = app::OpenFileDialog(this, "hds", "Music files|*.hds|All Files|*.*",
                                               app::OFN_HIDEREADONLY | app::OFN_PATHMUSTEXIST | app::OFN_FILEMUSTEXIST,
                                               folder, "Load a song file", 0, SongHeader.SongPath);
  if (path.empty()) {
    host_->SetPointer(tz::Pointer::Default);
    return;
  }
  LoadSong(path);
}

bool frmMidi::LoadSong(const std::string& path) {
  const std::optional<std::string> bytes = song::ReadFileBytes(path);
  if (!bytes) {
    host_->MsgBox(song::CannotOpenText(path), tz::Buttons::OK, tz::Icon::Exclamation, tz::kAppTitle);
    return false;
  }
  SongHeader.SongPath = path;
  CreateFormCaption(path, false);
  host_->SetPointer(tz::Pointer::Hourglass);
  List1Model->Clear();
  song::SongReadResult result = song::ReadSongText(*bytes, path, SongHeader, *host_);
  SongHeader = std::move(result.Header);
  state_.ChannelCount = result.ChannelCount;
  List1Model->SetLines(std::move(result.Lines));
  player_->SetSong(SongHeader, List1Model->Lines());
  host_->SetPointer(tz::Pointer::Default);
  return true;
}
