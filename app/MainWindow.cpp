#include "app/MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "app/ChannelPanel.h"
#include "app/CreateFormCaption.h"
#include "app/FileDialogs.h"
#include "app/PerformanceSettings.h"
#include "app/RecordCommand.h"
#include "app/SongListModel.h"
#include "app/VolumeBar.h"
#include "app/WindowPlayerView.h"
#include "common/ProgramPaths.h"
#include "maps/FitCommand.h"
#include "maps/KeyboardPlay.h"
#include "midi/MidiBackend.h"
#include "midi/SoundCommands.h"
#include "player/Player.h"
#include "song/SongReader.h"
#include "song/abc/AbcSong.h"
#include "song/midi/MidiSong.h"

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

MainWindow::MainWindow(tz::Host* host, QWidget* parent)
    : QMainWindow(parent), qtHost_(this), host_(host ? host : &qtHost_), guiHost_(*host_, this) {
  setWindowTitle("Tarrovane_Note Zodido");
  state_.Host = &guiHost_;
  state_.MusicFolder = tz::DataPath("Music");
  state_.Clock = &clock_;
  // The boxes of a playback leave the close box working: a close answers them, then closes.
  qtHost_.ownerClosable = [this] { return player_ && player_->IsRunning(); };
  CreateMenus();
  CreateControls();
  PlaceControls();
  CreateParts();
  ConnectCommands();
  CenterOnScreen();
}

void MainWindow::CenterOnScreen() {
  if (const QScreen* screen = this->screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

MainWindow::~MainWindow() {
  // A running playback stops first: a question it waits on is answered No, then its thread ends
  // while the port, the list and the pictures it uses are still there.
  guiHost_.Cancel();
  player_.reset();
  // The input thread must be gone before the window it reports to, and before its display hook
  // changes under a running callback.
  state_.MidiInHandle.reset();
  state_.MidiInDisplay = nullptr;
  state_.MidiOutHandle.reset();
  // The child widgets refer to members (the panel's logic, the pictures, the host): they go
  // before the members do, not after them with the base class.
  qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

const song::SongLines& MainWindow::SongLines() const { return lineListModel->Lines(); }

void MainWindow::CreateMenus() {
  QMenuBar* bar = menuBar();
  mnuFile = bar->addMenu("&File");
  mnuSongOpen = mnuFile->addAction("&Load song...");
  mnuImportAbc = mnuFile->addAction("&Import ABC tune...");
  mnuImportMidi = mnuFile->addAction("Import &MIDI file...");
  mnuMidiKeepDrums = mnuFile->addAction("&Keep the drums of MIDI files (channel 10)");
  mnuMidiKeepDrums->setCheckable(true);
  mnuMidiKeepDrums->setChecked(true);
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
  mnuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));  // the Quit key of every Linux desktop

  mnuEdit = bar->addMenu("&Edit");
  mnuSongEdit = mnuEdit->addAction("&Edit song in external app");
  mnuEditPolydur = mnuEdit->addAction("Edit &Polydur song");
  CreateFitCommands();

  mnuSound = bar->addMenu("&Sound");
  mnuSelectPorts = mnuSound->addAction("&Select midi ports...");
  mnuSoundSend = mnuSound->addAction("Send immediate &midi command...");
  mnuSoundReset = mnuSound->addAction("&Reset all midi controllers for current or all channels...");
  mnuGMReset = mnuSound->addAction("Send &GM reset");
  mnuDynamic = mnuSound->addMenu("Default &dynamic");
  mnuDynGroup = new QActionGroup(this);
  const char* dynNames[] = {"Pianissimo (pp)",  "Piano (p)", "Mezzo-piano (mp)",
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

  CreatePracticeMenu();

  connect(mnuSongOpen, &QAction::triggered, this, &MainWindow::OpenSong);
  connect(mnuImportAbc, &QAction::triggered, this, &MainWindow::mnuImportAbc_Click);
  connect(mnuImportMidi, &QAction::triggered, this, &MainWindow::mnuImportMidi_Click);
  connect(mnuExit, &QAction::triggered, this, &QWidget::close);  // the close box's path
}

void MainWindow::CreateControls() {
  auto* client = new QWidget(this);
  setCentralWidget(client);

  playPictures[0] = style()->standardIcon(QStyle::SP_MediaPause);
  playPictures[1] = style()->standardIcon(QStyle::SP_MediaPlay);
  playButton = new QPushButton(playPictures[1], QString(), client);
  playButton->setObjectName("Command2");
  stopButton = new QPushButton(style()->standardIcon(QStyle::SP_MediaStop), QString(), client);
  stopButton->setObjectName("Command1");

  listHeading = NewLabel(client, "Label3", " Duration    Note(s)");
  lineListModel = new app::SongListModel(this);
  lineList = new QListView(client);
  lineList->setObjectName("List1");
  lineList->setModel(lineListModel);
  lineList->setUniformItemSizes(true);
  lineList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lineList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lineList->setToolTip("You can use the shift and ctrl keys to mark a specific section");
  {
    // The list is disabled while a song plays: its playing line keeps the colours of an enabled
    // list, where the disabled ones would paint it grey on grey.
    QPalette palette = lineList->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
      palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    lineList->setPalette(palette);
  }

  speedLabel = NewLabel(client, "Label5", "&Song Speed:");
  speedLabel->setWordWrap(true);
  speedList = new QComboBox(client);
  speedList->setObjectName("Combo1");
  const std::pair<const char*, int> speeds[] = {{"100%", 100}, {"90%", 90}, {"80%", 80}, {"70%", 70}, {"60%", 60},
                                                {"50%", 50},   {"40%", 40}, {"30%", 0},  {"20%", 0},  {"10%", 0}};
  for (const auto& [text, data] : speeds) speedList->addItem(text, data);
  speedList->setCurrentIndex(0);
  speedList->setToolTip("Song playback speed");
  speedLabel->setBuddy(speedList);

  highlightCheck = new QCheckBox("&Highlight each note as it plays", client);
  highlightCheck->setObjectName("Check1");
  animationCheck = new QCheckBox("Show &animation", client);
  animationCheck->setObjectName("Check2");
  animationCheck->setChecked(true);

  allNotesOffButton = new QPushButton("All Notes &Off", client);
  allNotesOffButton->setObjectName("cmdAllNotesOff");
  allNotesOffButton->setToolTip("Deletes notes still in the buffer");

  portLabel = NewLabel(client, "Label1", "Midi port:");
  portInfoLabel = NewLabel(client, "lblMidiInfo", "Closed");
  portInfoLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  volumeBar = new app::VolumeBar(client);
  volumeBar->setObjectName("VScroll2");
  volumeLabel = NewLabel(client, "Label10", "Out-port &Volume:");
  volumeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  volumeLabel->setWordWrap(true);
  volumeLabel->setToolTip("Output port volume");
  volumeLabel->setBuddy(volumeBar);

  noteLabel = NewLabel(client, "Label2", "Note:");
  noteTextLabel = NewLabel(client, "lblMseNote", "C4");
  noteTextLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  noteTextLabel->setStyleSheet("color: darkblue;");
  pitchLabel = NewLabel(client, "Label4", "A440");
  maximizeHint = NewLabel(client, "MaximizeNote", "Maximize this window to display the hammered dulcimer mapping");
  recordingLabel = NewLabel(client, "Label9", "Recording to .mid file");
  recordingLabel->setStyleSheet("color: red; font-weight: bold;");
  recordingLabel->hide();

  channelPanelHost = NewHost(client, "Frame1Host");
  channelPanelHost->setToolTip("Channels > 1 only used in PolyDur songs");
  staffPictureHost = NewHost(client, "PicScaleHost");
  fretboardPictureHost = NewHost(client, "Picture1Host");
  dulcimerPictureHost = NewHost(client, "PicHDMapHost");
  dulcimerPictureHost->hide();
  keyboardPictureHost = NewHost(client, "picKlavHost");
  CreatePracticeControls(client);
}

int MainWindow::TwipsToPixelsX(int twips) const { return twips * logicalDpiX() / kTwipsPerInch; }
int MainWindow::TwipsToPixelsY(int twips) const { return twips * logicalDpiY() / kTwipsPerInch; }

void MainWindow::PlaceTwips(QWidget* control, int left, int top, int width, int height) const {
  control->setGeometry(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height));
}

// The restored layout at the designed size (positions in twips).
void MainWindow::PlaceControls() {
  PlaceTwips(portLabel, 240, 180, 855, 255);
  PlaceTwips(portInfoLabel, 1080, 120, 2715, 375);
  PlaceTwips(allNotesOffButton, 4080, 0, 1065, 615);
  PlaceTwips(channelPanelHost, 5520, 0, 4500, 855);  // up to the speed label, so its caption has room
  PlaceTwips(speedLabel, 10080, 60, 735, 495);
  PlaceTwips(speedList, 10800, 120, 855, 360);
  PlaceTwips(noteLabel, 240, 840, 495, 255);
  PlaceTwips(noteTextLabel, 840, 780, 3705, 360);
  PlaceTwips(animationCheck, 4800, 840, 1815, 255);
  PlaceTwips(recordingLabel, 6720, 1493, 2295, 255);
  PlaceTwips(listHeading, 9360, 960, 1695, 255);
  PlaceTwips(lineList, 9360, 1200, 2295, 1630);
  PlaceTwips(staffPictureHost, 240, 1380, 8760, 2505);
  PlaceTwips(dulcimerPictureHost, 120, 600, 375, 375);
  PlaceTwips(highlightCheck, 9360, 2860, 2295, 495);  // the list's width, so the caption has room
  PlaceTwips(playButton, 9360, 3540, 375, 375);
  PlaceTwips(stopButton, 9840, 3540, 375, 375);
  PlaceTwips(volumeBar, 11400, 3355, 255, 735);
  PlaceTwips(volumeLabel, 10440, 3480, 855, 495);
  // Just above the fretboard, clear of the staff and the note label.
  PlaceTwips(maximizeHint, 2280, 3960, 5895, 255);
  PlaceTwips(fretboardPictureHost, 240, 4260, 11415, 1935);
  PlaceTwips(pitchLabel, 6120, 6290, 495, 255);
  PlaceTwips(keyboardPictureHost, 278, 6540, 11354, 825);
  FitTextsAtTheNormalFont();
  for (QWidget* control : std::initializer_list<QWidget*>{portLabel, speedList, noteLabel, animationCheck, listHeading,
                                                          pitchLabel, maximizeHint, recordingLabel})
    FitTextToWidth(control);
  designedSize_ =
      QSize(TwipsToPixelsX(kClientWidthTwips), TwipsToPixelsY(kClientHeightTwips) + menuBar()->sizeHint().height());
  // A fixed border that still maximises: the desktop cannot shrink it, and a drag that makes
  // it larger is undone (KeepDesignedSize); a size limit would take the maximise button away.
  setMinimumSize(designedSize_);
  resize(designedSize_);
}

void MainWindow::KeepDesignedSize() {
  if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
  if (size() != designedSize_) resize(designedSize_);
}

// Texts that the normal font makes longer than their designed boxes get the room beside them,
// so they keep the font of their neighbours: the MIDI-in label grows down to the note row and
// right to the All Notes Off button, the button to the channel panel, and the highlight check
// box wraps onto its second designed line.
void MainWindow::FitTextsAtTheNormalFont() {
  const int gap = TwipsToPixelsX(60);
  portInfoLabel->setMargin(0);
  const int threeLines = 3 * portInfoLabel->fontMetrics().lineSpacing() + 2 * portInfoLabel->frameWidth();
  const int roomDown = noteTextLabel->y() - portInfoLabel->y();
  portInfoLabel->resize(allNotesOffButton->x() - gap - portInfoLabel->x(),
                        std::max(portInfoLabel->height(), std::min(threeLines, roomDown)));
  portInfoLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  const QString buttonText = allNotesOffButton->text().remove('&');
  const int buttonNeeds = allNotesOffButton->fontMetrics().horizontalAdvance(buttonText) + 2 * gap + 8;
  allNotesOffButton->resize(
      std::min(std::max(allNotesOffButton->width(), buttonNeeds), channelPanelHost->x() - gap - allNotesOffButton->x()),
      allNotesOffButton->height());

  // A check box does not wrap its text: the break goes before the last word that would not fit.
  const QString caption = highlightCheck->text();
  const int indicator =
      style()->pixelMetric(QStyle::PM_IndicatorWidth) + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 4;
  const int room = highlightCheck->width() - indicator;
  const QFontMetrics fm = highlightCheck->fontMetrics();
  if (fm.horizontalAdvance(QString(caption).remove('&')) > room) {
    for (qsizetype space = caption.lastIndexOf(' '); space > 0; space = caption.lastIndexOf(' ', space - 1)) {
      if (fm.horizontalAdvance(caption.left(space).remove('&')) <= room) {
        highlightCheck->setText(caption.left(space) + '\n' + caption.mid(space + 1));
        break;
      }
    }
  }
  highlightCheck->resize(highlightCheck->width(),
                         std::max(highlightCheck->height(), highlightCheck->sizeHint().height()));
}

void MainWindow::ShowMidiInfo(const std::string& text) {
  // Each line cut with an ellipsis where the label ends; the whole text in the tooltip.
  const QString full = QString::fromStdString(text);
  const int width = portInfoLabel->contentsRect().width();
  QStringList lines = full.split(QStringLiteral("\r\n"));
  for (QString& line : lines) line = portInfoLabel->fontMetrics().elidedText(line, Qt::ElideRight, width);
  const QString shown = lines.join(QStringLiteral("\r\n"));
  portInfoLabel->setText(shown);
  portInfoLabel->setToolTip(shown == full ? QString() : full);
}

QString MainWindow::CreateFormCaption(const std::string& NewCaption, bool SubForm) {
  const QString caption = app::CreateFormCaption(NewCaption, SubForm, fontMetrics());
  if (!SubForm) setWindowTitle(caption);
  return caption;
}

void MainWindow::OpenSong() {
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

bool MainWindow::OpenFile(const std::string& path) {
  if (smf::IsMidiPath(path)) return ImportMidi(path);
  if (abc::IsAbcPath(path)) return ImportAbc(path);
  return LoadSong(path);
}

bool MainWindow::LoadSong(const std::string& path) {
  const std::optional<std::string> bytes = song::ReadFileBytes(path);
  if (!bytes) {
    host_->MsgBox(song::CannotOpenText(path), tz::Buttons::OK, tz::Icon::Exclamation, tz::kAppTitle);
    return false;
  }
  SongHeader.SongPath = path;
  CreateFormCaption(path, false);
  host_->SetPointer(tz::Pointer::Hourglass);
  lineListModel->Clear();
  song::SongReadResult result = song::ReadSongText(*bytes, path, SongHeader, *host_);
  SongHeader = std::move(result.Header);
  state_.ChannelCount = result.ChannelCount;
  state_.PercussionVoices = result.PercussionVoices;
  lineListModel->SetLines(std::move(result.Lines));
  player_->SetSong(SongHeader, lineListModel->Lines());
  host_->SetPointer(tz::Pointer::Default);
  return true;
}
