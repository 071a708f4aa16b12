// The main window's parts and their wiring: start-up, the first showing, the layouts, the menu
// commands, the player, the maps and the keyboard, and shut-down.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include "app/ChannelPanel.h"
#include "app/FileDialogs.h"
#include "app/Form3.h"
#include "editor/Form2.h"
#include "app/RecordCommand.h"
#include "app/PerformanceSettings.h"
#include "app/SongCommands.h"
#include "app/SongListModel.h"
#include "app/VolumeBar.h"
#include "app/WindowPlayerView.h"
#include "app/frmMidi.h"
#include "common/ProgramPaths.h"
#include "common/ProgramInfo.h"
#include "maps/Keyboard.h"
#include "maps/KeyboardPlay.h"
#include "maps/MapCommands.h"
#include "maps/PictureBoxView.h"
#include "midi/DeviceDialog.h"
#include "midi/Midi.h"
#include "midi/MidiBackend.h"
#include "midi/MidiMonitorText.h"
#include "midi/SoundCommands.h"
#include "midi/frmDevCap.h"
#include "player/Player.h"

namespace {

// Builds the main window's working parts around the shared state_ and displays_, then routes Qt
// signals into them through small lambdas. CreateParts has to run first, because StartUp and
// ConnectCommands use the objects it makes. StartUp supplies the MIDI system and the saved
// settings, and the first show after that queues FirstLayout, which selects the ports. Menu
// handlers change a part and then redraw the menus from it, so the parts hold the truth and the
// widgets mirror it. Closing may take several passes: the song stops, the ports close, and then
// the child windows agree to go.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The host frame must already have a layout, since host->layout() is used without a test.
void AddToHost(QFrame* host, QWidget* widget) {
  widget->setParent(host);
  host->layout()->addWidget(widget);
}

}  // namespace

// The order matters: perf_ is dereferenced by the channel panel and the player view, and
// *playerView_ by the player, so each must exist before its user is constructed.
void frmMidi::CreateParts() {
  maps::PrepareDisplays(displays_);
  perf_ = std::make_unique<app::PerformanceSettings>(state_, *host_);

  midi::SoundView soundView;
  soundView.SetMidiInfo = [this](const std::string& text) { ShowMidiInfo(text); };
  soundView.SetVolumeLevel = [this](int level) {
    // Moving the bar from code would emit valueChanged, which ConnectCommands ties to
    // sound_->VolumeChanged. Blocking the signal keeps a level reported by the sound side from
    // being sent back to it.
    const QSignalBlocker block(VScroll2);
    VScroll2->SetLevel(level);
  };
  // Looked up on every call, so a change of panel channel is seen without building sound_ again.
  soundView.PanelChannel = [this] { return static_cast<int16_t>(perf_->PanelChannel); };
  sound_ = std::make_unique<midi::SoundCommands>(state_, *host_, soundView);

  Frame1 = new app::ChannelPanel(*perf_);
  AddToHost(Frame1Host, Frame1);
  devCap_ = new frmDevCap(state_, *host_, this);
  form3_ = new Form3(this);
  record_ = std::make_unique<app::RecordCommand>(state_.MusicFolder);
  state_.ShowDeviceDialog = [this] { devCap_->ShowModal(); };

  picKlav = new maps::PictureBoxView(displays_.picKlav, true);
  PicScale = new maps::PictureBoxView(displays_.Staff.PicScale, true);
  Picture1 = new maps::PictureBoxView(displays_.Fretboard.Picture1, true);
  PicHDMap = new maps::PictureBoxView(displays_.Dulcimer.PicHDMap, true);
  AddToHost(picKlavHost, picKlav);
  AddToHost(PicScaleHost, PicScale);
  AddToHost(Picture1Host, Picture1);
  AddToHost(PicHDMapHost, PicHDMap);
  for (QWidget* pic : {static_cast<QWidget*>(Picture1), static_cast<QWidget*>(PicHDMap)})
    pic->setToolTip("Right click to copy cursor coordinates to clipboard");

  maps::KeyboardPlay::Hooks keys;
  // Read through the lambda rather than copied, because no port has been selected yet at this
  // point; FirstLayout does that later.
  keys.OutputReady = [this] { return sound_->OutputReady; };
  keys.PanelChannel = [this] { return static_cast<int16_t>(perf_->PanelChannel); };
  keys.ShowNoteName = [this](const std::string& name) { lblMseNote->setText(Q(name)); };
  keyboard_ = std::make_unique<maps::KeyboardPlay>(displays_, state_, *host_, keys);

  app::WindowControls controls;
  controls.window = this;
  controls.List1 = List1;
  controls.Check1 = Check1;
  controls.Check2 = Check2;
  controls.lblMseNote = lblMseNote;
  controls.Command2 = Command2;
  controls.setEnabled = [this](bool on) { FormEnableToggle(on); };
  // Image2[0] is the icon while a song plays, Image2[1] the one while it is stopped.
  controls.showPlayPicture = [this](bool playing) { Command2->setIcon(Image2[playing ? 0 : 1]); };
  playerView_ = std::make_unique<app::WindowPlayerView>(controls, displays_, *perf_);
  player_ = std::make_unique<player::Player>(state_, *host_, clock_, *playerView_, SongHeader, List1Model->Lines());
  // Builds a fresh PlayerSettings at each call, so a menu switch or a new Combo1 speed takes
  // effect the next time the player asks, with nothing pushed to it.
  player_->readSettings = [this] {
    player::PlayerSettings p;
    p.ResetAllControllers = perf_->ResetAllChecked;
    p.IgnoreMisMatch = perf_->MisMatchIgnoreChecked;
    p.DisplayStats = perf_->DisplayStats;
    p.SpeedIndex = Combo1->currentIndex();
    p.OutputReady = sound_->OutputReady;
    return p;
  };
  LayoutForState();
}

player::PlayerView& frmMidi::PlayerView() { return *playerView_; }

void frmMidi::ConnectCommands() {
  connect(Command2, &QPushButton::clicked, this, [this] { player_->Command2_Click(); });
  connect(Command1, &QPushButton::clicked, this, [this] { player_->Command1_Click(); });
  connect(cmdAllNotesOff, &QPushButton::clicked, this, [this] { player_->cmdAllNotesOff_Click(); });
  // A double click bypasses the button, so it is honoured only while Command2 is enabled.
  connect(List1, &QListView::doubleClicked, this, [this] {
    if (Command2->isEnabled()) player_->List1_DblClick();
  });
  // With this policy Qt emits customContextMenuRequested instead of handling the click itself. For
  // a scrolling view the position it carries is relative to the viewport, so the viewport, not
  // List1, must map it to the screen.
  List1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(List1, &QListView::customContextMenuRequested, this,
          [this](const QPoint& at) { mnuRCList->popup(List1->viewport()->mapToGlobal(at)); });
  connect(mnuRCListCopy, &QAction::triggered, this, [this] { player_->mnuRCListCopy_Click(); });

  connect(mnuSongInfo, &QAction::triggered, this, [this] { app::ShowSongInformation(*host_, SongHeader); });
  connect(mnuSongEdit, &QAction::triggered, this, [this] { app::OpenWithDefaultProgram(*host_, SongHeader.SongPath); });
  connect(mnuInstructions, &QAction::triggered, this,
          [this] { app::OpenWithDefaultProgram(*host_, tz::DataPath("Midi_ReadMe.htm")); });
  connect(mnuAbout, &QAction::triggered, this, [this] {
    host_->MsgBox(std::string(tz::kAppTitle) + ", version " + std::to_string(tz::kVersionMajor) + "." +
                      std::to_string(tz::kVersionMinor), tz::Buttons::OK, tz::Icon::Information, "");
  });
  connect(mnuFileSaveMid, &QAction::triggered, this, &frmMidi::mnuFileSaveMid_Click);
  connect(mnuEditPolydur, &QAction::triggered, this, &frmMidi::mnuEditPolydur_Click);

  connect(mnuSelectPorts, &QAction::triggered, this, &frmMidi::SelectMidiPorts);
  connect(mnuSoundSend, &QAction::triggered, this, [this] { sound_->SendImmediateCommand(); });
  connect(mnuSoundReset, &QAction::triggered, this, [this] { sound_->ResetControllers(); });
  connect(mnuGMReset, &QAction::triggered, this, [this] { sound_->SendGMReset(); });
  // The bar's raw value is turned into a level by LevelOf before it reaches the sound side.
  // SetVolumeLevel works in the other direction with this signal blocked.
  connect(VScroll2, &QScrollBar::valueChanged, this,
          [this](int value) { sound_->VolumeChanged(app::VolumeBar::LevelOf(value)); });
  ConnectPerformanceMenus();
  ConnectMapsAndKeyboard();
}

// Each handler changes perf_ first and redraws second. A checkable action flips its own mark when
// clicked, so the redraw makes the mark agree with the stored setting.
void frmMidi::ConnectPerformanceMenus() {
  // i is captured by value, so each of the six actions keeps its own index after the loop has
  // ended.
  for (int i = 0; i < 6; ++i)
    connect(mnuDyn[i], &QAction::triggered, this, [this, i] {
      perf_->DefaultDynamicCommand(i);
      ShowPerformanceMenus();
    });
  connect(mnuSlurFactor, &QAction::triggered, this, [this] {
    perf_->SlurFactorCommand();
    ShowPerformanceMenus();
  });
  connect(mnuNoteOFFDelay, &QAction::triggered, this, [this] {
    perf_->NoteOffDelayCommand();
    ShowPerformanceMenus();
  });
  connect(mnuSettingsResetAll, &QAction::triggered, this, [this] {
    perf_->ToggleResetAll();
    ShowPerformanceMenus();
  });
  connect(mnuMisMatchIgnore, &QAction::triggered, this, [this] {
    perf_->ToggleMisMatchIgnore();
    ShowPerformanceMenus();
  });
  connect(mnuDisplayStats, &QAction::triggered, this, [this] {
    perf_->ToggleDisplayStats();
    ShowPerformanceMenus();
  });
}

// Captions and check marks follow the performance settings.
void frmMidi::ShowPerformanceMenus() {
  for (int i = 0; i < 6; ++i) {
    mnuDyn[i]->setText(Q(perf_->DynCaption(i)));
    mnuDyn[i]->setChecked(perf_->DynChecked[i]);
  }
  mnuDynamic->setTitle(Q(perf_->DynamicCaption()));
  mnuSlurFactor->setText(Q(perf_->SlurFactorCaption()));
  mnuNoteOFFDelay->setText(Q(perf_->NoteOffDelayCaption()));
  // setChecked can emit toggled but not triggered, and the commands listen to triggered, so this
  // refresh does not run them again.
  mnuSettingsResetAll->setChecked(perf_->ResetAllChecked);
  mnuMisMatchIgnore->setChecked(perf_->MisMatchIgnoreChecked);
  mnuDisplayStats->setChecked(perf_->DisplayStats);
  Frame1->Refresh();
}

// The flags ask for a folder and a file that already exist, so this suits opening and not saving.
std::string frmMidi::ChooseFile(const std::string& title, const std::string& filter, const std::string& ext,
                                const std::string& initialFile) {
  return app::OpenFileDialog(this, ext, filter, app::OFN_HIDEREADONLY | app::OFN_PATHMUSTEXIST | app::OFN_FILEMUSTEXIST,
                             "", title, 0, initialFile);
}

void frmMidi::ConnectMapsAndKeyboard() {
  // A local object, so the handlers below capture it by copy; a reference would dangle once this
  // method returns.
  const maps::ChooseMapFile choose = [this](const maps::MapDialogRequest& r) {
    return ChooseFile(r.title, r.filter, r.defaultExt, r.initialFile);
  };
  connect(mnuHDSelect, &QAction::triggered, this,
          [this, choose] { maps::mnuHDSelect(displays_.Dulcimer, *host_, choose, settingsFile_); });
  connect(mnuFretBoardSelect, &QAction::triggered, this,
          [this, choose] { maps::mnuFretBoardSelect(displays_.Fretboard, *host_, choose, settingsFile_); });

  connect(picKlav, &maps::PictureBoxView::mouseDown, this, [this](Qt::MouseButton, QPointF pixel) {
    keyboard_->MouseDownAtPixel(pixel.x(), pixel.y());
  });
  connect(picKlav, &maps::PictureBoxView::mouseUp, this, [this](Qt::MouseButton, QPointF) { keyboard_->MouseUp(); });

  // A right click on an instrument picture offers its pixel as map-file lines.
  connect(Picture1, &maps::PictureBoxView::mouseUp, this, [this](Qt::MouseButton button, QPointF pixel) {
    // popup returns at once and the menu action runs later without a position. The clicked pixel
    // is therefore kept in fretClick_ until mnuRCGetCursor fires. The cast drops the fraction:
    // 103.8 becomes 103.
    if (button != Qt::RightButton) return;
    fretClick_ = QPoint(static_cast<int>(pixel.x()), static_cast<int>(pixel.y()));
    mnuRCPic->popup(QCursor::pos());
  });
  connect(PicHDMap, &maps::PictureBoxView::mouseUp, this, [this](Qt::MouseButton button, QPointF pixel) {
    if (button != Qt::RightButton) return;
    // Kept apart from fretClick_, so each menu copies the last right click on its own picture.
    hdClick_ = QPoint(static_cast<int>(pixel.x()), static_cast<int>(pixel.y()));
    mnuRCHD->popup(QCursor::pos());
  });
  connect(mnuRCGetCursor, &QAction::triggered, this, [this] { CopyCoordinates(fretClick_); });
  connect(mnuRCHDGetCursor, &QAction::triggered, this, [this] { CopyCoordinates(hdClick_); });
}

void frmMidi::mnuFileSaveMid_Click() {
  app::RecordHooks hooks;
  // Copied once when the command starts, unlike the other hooks, which act when they are called.
  hooks.outputReady = sound_->OutputReady;
  hooks.chooseFile = [this](const std::string& initialFile, const std::string& folder) {
    return app::SaveFileDialog(this, "mid", ".mid files|*.mid|All Files|*.*",
                               app::OFN_OVERWRITEPROMPT | app::OFN_HIDEREADONLY, initialFile, folder, "", 0);
  };
  hooks.showOptions = [this](app::RecordForm& form) { form3_->ShowModal(form); };
  hooks.showRecordingLabel = [this](bool on) { Label9->setVisible(on); };
  // Recording starts the song through the same handler as the Command2 button.
  hooks.play = [this] { player_->Command2_Click(); };
  record_->Run(state_, *player_, *host_, SongHeader, List1Model->Lines().size(), hooks);
}

// Runs the Command1 and all-notes-off handlers before showing the message, so notes are not left
// sounding while the user reads it. player_ must exist.
void frmMidi::ReportUnhandledError(const std::string& description) {
  player_->Command1_Click();
  player_->cmdAllNotesOff_Click();
  host_->MsgBox("Error: " + description, tz::Buttons::OK, tz::Icon::Exclamation);
}

void frmMidi::mnuEditPolydur_Click() {
  // Created on first use and then kept. closeEvent treats a null form2_ as an editor that has
  // nothing to ask.
  if (!form2_) {
    form2_ = new Form2(*host_, state_.MusicFolder, &app::OpenFileDialog, &app::SaveFileDialog,
                       [this](const std::string& path) { return CreateFormCaption(path, true); }, this);
  }
  form2_->ShowEditor();
}

void frmMidi::CopyCoordinates(QPoint pixel) {
  // The two lines are joined by CR LF. A click stored as (103, 57) gives "Left=103" and then
  // "Top=57".
  host_->SetClipboardText("Left=" + std::to_string(pixel.x()) + "\r\nTop=" + std::to_string(pixel.y()));
}

// Call after CreateParts and before the first show: showEvent queues FirstLayout only when system_
// is set. The window takes ownership of the system, while state_.System is a plain pointer to it
// and is valid only as long as system_ holds it.
void frmMidi::StartUp(const std::string& settingsFile, std::unique_ptr<midi::MidiSystem> system) {
  settingsFile_ = settingsFile;
  system_ = std::move(system);
  state_.System = system_.get();
  // kind and message are copied into the queued call, because the caller's vector may be gone by
  // the time the window's thread gets to it.
  state_.MidiInDisplay = [this](int kind, const std::vector<uint8_t>& message) {
    // Runs on the input thread for data: only queue the work for the window.
    QMetaObject::invokeMethod(this, [this, kind, message] { ShowInputMessage(kind, message); }, Qt::QueuedConnection);
  };

  // Fills windowSettings_, which the next steps read: the performance settings first, then the
  // FRETMAP and HDMAP names for the two maps.
  app::ReadStartupSettings(state_, windowSettings_, settingsFile_, host_);
  perf_->ApplyStartup(windowSettings_);
  ShowPerformanceMenus();
  maps::LoadStartupFretMap(displays_.Fretboard, *host_, windowSettings_.FRETMAP);
  maps::LoadStartupHDMap(displays_.Dulcimer, *host_, windowSettings_.HDMAP);

  // The current switches are stored into windowSettings_ before it is written; in the other order
  // the file would get the old ones.
  devCap_->WriteSettings = [this] {
    perf_->StoreSwitches(windowSettings_);
    app::WriteShutdownSettings(state_, windowSettings_, devCap_->Model().Selection(), VScroll2->Level(), settingsFile_);
  };
}

// The two tests are independent: a message can mark a note on the displays, show a text, do both
// or do neither.
void frmMidi::ShowInputMessage(int kind, const std::vector<uint8_t>& message) {
  const midi::MonitorInfo info = midi::MonitorText(kind, message);
  if (info.isNote) maps::ShowNote(displays_, info.note, info.onOff);
  if (!info.text.empty()) ShowMidiInfo("Midi IN: " + info.text);
}

void frmMidi::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A window can be shown many times, so the flag limits this to one run. It stays unset while
  // there is no system, which leaves the chance open for a later show.
  if (!firstLayoutDone_ && system_) {
    firstLayoutDone_ = true;
    // After the window is on the screen, as the first layout runs.
    QTimer::singleShot(0, this, &frmMidi::FirstLayout);
  }
}

// Pending events are handled first so the window can paint before port selection, which may open
// the device dialog. Channel setup comes last, after the ports have been chosen.
void frmMidi::FirstLayout() {
  host_->DoEvents();
  SelectMidiPorts();
  host_->DoEvents();
  midi::SendChannelSetup(state_, true, true);
}

// Serves both the menu command and FirstLayout. Does nothing without a MIDI system.
void frmMidi::SelectMidiPorts() {
  if (!system_) return;
  if (!devCap_->Model().Loaded) {
    // The dialog reads its stored choice once, at its first load.
    midi::SystemDeviceCaps caps(*system_);
    devCap_->LoadOnce(caps, app::ReadDeviceSettings(settingsFile_, host_));
  }
  sound_->SelectMidiPorts(devCap_->Model(), [this] { devCap_->ShowModal(); });
}

// Works down from the menu bar to the items of its menus. mnuDynamic is handled separately because
// the loop does not descend into submenus. The push buttons and VScroll2 are left as they are.
void frmMidi::FormEnableToggle(bool value) {
  for (QAction* menu : menuBar()->actions()) {
    menu->setEnabled(value);
    if (QMenu* sub = menu->menu())
      for (QAction* item : sub->actions()) item->setEnabled(value);
  }
  for (QAction* item : mnuDynamic->actions()) item->setEnabled(value);
  for (QWidget* w : std::initializer_list<QWidget*>{List1, Combo1, Frame1, PicScale, Picture1, PicHDMap})
    w->setEnabled(value);
}

// Moves the controls that follow the window's bottom edge and switches between the fretboard
// (restored) and the dulcimer (maximised). Distances are twips.
void frmMidi::LayoutForState() {
  QWidget* client = centralWidget();
  // Skips the work when the client area has not changed size, and leaves the positions alone while
  // minimised.
  if (isMinimized() || client->size() == lastLayoutSize_) return;
  lastLayoutSize_ = client->size();
  // Pixels to twips at 1440 to the inch: at 96 dots per inch one pixel is 15 twips.
  auto Y = [this](int px) { return px * 1440 / logicalDpiY(); };
  // Controls keep their left edge unless told otherwise.
  auto setTop = [this](QWidget* w, int top) { w->move(w->x(), TwipsToPixelsY(top)); };
  auto place = [this](QWidget* w, int leftPx, int top) { w->move(leftPx, TwipsToPixelsY(top)); };
  // The window's height as its outer frame had it when the layout was designed.
  const int height = Y(client->height()) + 765;
  const int klavTop = height - 1800;
  setTop(picKlavHost, klavTop);
  int command2Top = klavTop - 3000;
  const bool maximized = isMaximized();
  int listWidth;
  if (maximized) {
    Picture1Host->hide();
    setTop(PicScaleHost, klavTop - 2850);
    command2Top += 500;
    place(Label9, Command2->x(), command2Top + 770);
    // Label2 must be placed before Check2 and lblMseNote, which take their positions from it.
    // place takes its left edge in pixels and its top in twips, hence the Y() around y().
    place(Label2, Command2->x(), command2Top + 1300);
    lblMseNote->resize(TwipsToPixelsX(5000), lblMseNote->height());
    place(Check2, Label2->x(), Y(Label2->y()) + 500);
    // The host takes the picture's own pixel size, so a map of another size changes the frame at
    // the next layout.
    const QSize picture = displays_.Dulcimer.PicHDMap.Size();
    // Below the channel panel, which a large picture would otherwise cover.
    PicHDMapHost->setGeometry(TwipsToPixelsX(120), TwipsToPixelsY(930), picture.width(), picture.height());
    PicHDMapHost->show();
    MaximizeNote->hide();
    listWidth = 5700;
  } else {
    Picture1Host->show();
    setTop(Picture1Host, klavTop - 2280);
    setTop(PicScaleHost, klavTop - 5160);
    // Label2 hangs on PicScaleHost here, so the host has to be moved first.
    place(Label2, PicScaleHost->x(), Y(PicScaleHost->y()) - 540);
    lblMseNote->resize(TwipsToPixelsX(3705), lblMseNote->height());
    place(Check2, Label2->x() + TwipsToPixelsX(4560), Y(Label2->y()));
    PicHDMapHost->hide();
    MaximizeNote->show();
    place(Label9, TwipsToPixelsX(6720), 1493);
    listWidth = 2295;
  }
  // Only the map whose picture is showing can be chosen.
  mnuHDSelect->setEnabled(maximized);
  mnuFretBoardSelect->setEnabled(!maximized);
  setTop(Command2, command2Top);
  setTop(Command1, command2Top);
  place(lblMseNote, Label2->x() + TwipsToPixelsX(600), Y(Label2->y()) - 60);
  setTop(Label4, klavTop - 250);
  setTop(Check1, command2Top - 680);
  // Whole rows only: the last visible row is never cut in half.
  const int listRoom = Check1->y() - List1->y() - TwipsToPixelsY(30);
  // An empty list has no row to measure, so the font height stands in. The minimum of 1 keeps the
  // division below from dividing by zero.
  const int row = std::max(1, List1Model->rowCount() > 0 ? List1->sizeHintForRow(0) : List1->fontMetrics().height());
  const int frame = 2 * List1->frameWidth();
  // With listRoom 300, frame 2 and row 17, 298 / 17 gives 17 rows, so the height is 289 + 2 = 291.
  // When there is too little room, one row is still kept.
  List1->resize(TwipsToPixelsX(listWidth), std::max(row, (listRoom - frame) / row * row) + frame);
  setTop(VScroll2, Y(Check1->y() + Check1->height()));
  setTop(Label10, command2Top - 60);
}

void frmMidi::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  LayoutForState();
  // Decided once the window's state has settled: maximising resizes before it reports the state.
  QTimer::singleShot(0, this, &frmMidi::KeepDesignedSize);
}

// Can run several times for one request: a pass that cannot finish ignores the event and queues
// another close, so each step must bear being repeated.
void frmMidi::closeEvent(QCloseEvent* event) {
  if (player_->IsRunning()) {
    // Stop the song first, as the stop button does, then close.
    event->ignore();
    // The close is queued rather than called directly, so it runs from the event loop after the
    // player's callback has returned.
    player_->StopThen([this] { QTimer::singleShot(0, this, &QWidget::close); });
    return;
  }
  // The flag keeps later passes from closing the ports again.
  if (!closing_) {
    closing_ = true;
    midi::MidiInPort(state_, "close");
    midi::MidiOutPort(state_, "close");
  }
  // The other windows go first, asked again on every pass until each agrees: the editor with
  // unsaved text asks each time; the device dialog writes the settings when it goes.
  const bool editorGone = !form2_ || form2_->Unload();
  // The && holds back the device dialog, and with it the settings write, until the editor has
  // agreed. With an empty settingsFile_, Unload is skipped and the dialog counts as gone.
  const bool devicesGone = editorGone && (settingsFile_.empty() || devCap_->Unload());
  if (!devicesGone) {
    event->ignore();
    QTimer::singleShot(0, this, &QWidget::close);
    return;
  }
  QMainWindow::closeEvent(event);
}
