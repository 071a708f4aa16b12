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
#include "app/DeviceDialog.h"
#include "app/FileDialogs.h"
#include "app/HelpBrowserWindow.h"
#include "app/MainWindow.h"

#include <utility>
#include "app/PerformanceSettings.h"
#include "app/PictureBoxView.h"
#include "app/PolyDurEditorWindow.h"
#include "app/QtHost.h"
#include "app/RecordCommand.h"
#include "app/RecordOptionsDialog.h"
#include "app/SongCommands.h"
#include "app/SongListModel.h"
#include "app/VolumeBar.h"
#include "app/WindowPlayerView.h"
#include "common/ProgramInfo.h"
#include "common/ProgramPaths.h"
#include "maps/Keyboard.h"
#include "maps/KeyboardPlay.h"
#include "maps/MapCommands.h"
#include "midi/DeviceSelection.h"
#include "midi/Midi.h"
#include "midi/MidiBackend.h"
#include "midi/MidiMonitorText.h"
#include "midi/SoundCommands.h"
#include "player/Player.h"
#include "player/PracticeSettingsFile.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// What a user of the window can do when the built-in synthesizer finds no audio output.
constexpr const char* kNoAudioAdvice =
    "What you can do:\r\n"
    "- Start the desktop's sound server (PulseAudio or PipeWire), then choose Sound \u2192 Select midi ports... "
    "and OK.\r\n"
    "- Choose a JACK or MIDI port in Devices (Sound \u2192 Select midi ports...) to play through another "
    "synthesizer.\r\n"
    "- Make a WAV file of the song with the terminal player: tarrovane_play SONG.hds --wav SONG.wav";

void AddToHost(QFrame* host, QWidget* widget) {
  widget->setParent(host);
  host->layout()->addWidget(widget);
}

}  // namespace

void MainWindow::CreateParts() {
  maps::PrepareDisplays(displays_);
  perf_ = std::make_unique<app::PerformanceSettings>(state_, *host_);

  midi::SoundView soundView;
  soundView.SetMidiInfo = [this](const std::string& text) { ShowMidiInfo(text); };
  soundView.SetVolumeLevel = [this](int level) {
    const QSignalBlocker block(volumeBar);
    volumeBar->SetLevel(level);
  };
  soundView.PanelChannel = [this] { return static_cast<int16_t>(perf_->PanelChannel); };
  sound_ = std::make_unique<midi::SoundCommands>(state_, *host_, soundView);

  channelPanel = new app::ChannelPanel(*perf_);
  AddToHost(channelPanelHost, channelPanel);
  deviceDialog_ = new DeviceDialog(state_, *host_, this);
  recordOptionsDialog_ = new RecordOptionsDialog(this);
  record_ = std::make_unique<app::RecordCommand>(state_.MusicFolder);
  state_.ShowDeviceDialog = [this] { deviceDialog_->ShowModal(); };
  state_.NoAudioAdvice = kNoAudioAdvice;

  keyboardPicture = new app::PictureBoxView(displays_.keyboardPicture, true);
  staffPicture = new app::PictureBoxView(displays_.Staff.staffPicture, true);
  fretboardPicture = new app::PictureBoxView(displays_.Fretboard.fretboardPicture, true);
  dulcimerPicture = new app::PictureBoxView(displays_.Dulcimer.dulcimerPicture, true);
  AddToHost(keyboardPictureHost, keyboardPicture);
  AddToHost(staffPictureHost, staffPicture);
  AddToHost(fretboardPictureHost, fretboardPicture);
  AddToHost(dulcimerPictureHost, dulcimerPicture);
  for (QWidget* pic : {static_cast<QWidget*>(fretboardPicture), static_cast<QWidget*>(dulcimerPicture)})
    pic->setToolTip("Right click to copy cursor coordinates to clipboard");

  maps::KeyboardPlay::Hooks keys;
  keys.OutputReady = [this] { return sound_->OutputReady; };
  keys.PanelChannel = [this] { return static_cast<int16_t>(perf_->PanelChannel); };
  keys.ShowNoteName = [this](const std::string& name) { noteTextLabel->setText(Q(name)); };
  keyboard_ = std::make_unique<maps::KeyboardPlay>(displays_, state_, *host_, keys);

  app::WindowControls controls;
  controls.window = this;
  controls.lineList = lineList;
  controls.highlightCheck = highlightCheck;
  controls.animationCheck = animationCheck;
  controls.noteTextLabel = noteTextLabel;
  controls.playButton = playButton;
  controls.setEnabled = [this](bool on) { FormEnableToggle(on); };
  controls.showPlayPicture = [this](bool playing) { playButton->setIcon(playPictures[playing ? 0 : 1]); };
  controls.showPracticePass = [this](int pass, int percent) { ShowPracticePass(pass, percent); };
  playerView_ = std::make_unique<app::WindowPlayerView>(controls, displays_, *perf_);
  player_ =
      std::make_unique<player::Player>(state_, guiHost_, clock_, *playerView_, SongHeader, lineListModel->Lines());
  player_->RunOnThread(
      [this](std::function<void()> work) { QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection); });
  player_->readSettings = [this] {
    player::PlayerSettings p;
    p.ResetAllControllers = perf_->ResetAllChecked;
    p.IgnoreMisMatch = perf_->MisMatchIgnoreChecked;
    p.DisplayStats = perf_->DisplayStats;
    p.SpeedIndex = speedList->currentIndex();
    p.OutputReady = sound_->OutputReady;
    p.practice = practice_;
    return p;
  };
  LayoutForState();
}

player::PlayerView& MainWindow::PlayerView() { return *playerView_; }

void MainWindow::ConnectCommands() {
  connect(playButton, &QPushButton::clicked, this, [this] { player_->PlayOrPause(); });
  connect(stopButton, &QPushButton::clicked, this, [this] { player_->Stop(); });
  connect(allNotesOffButton, &QPushButton::clicked, this, [this] { player_->AllNotesOff(); });
  connect(lineList, &QListView::doubleClicked, this, [this] {
    if (playButton->isEnabled()) player_->PlayFromList();
  });
  lineList->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lineList, &QListView::customContextMenuRequested, this,
          [this](const QPoint& at) { mnuRCList->popup(lineList->viewport()->mapToGlobal(at)); });
  connect(mnuRCListCopy, &QAction::triggered, this, [this] { player_->CopyCurrentLine(); });
  ConnectPractice();

  connect(mnuSongInfo, &QAction::triggered, this, [this] { app::ShowSongInformation(*host_, SongHeader); });
  connect(mnuSongEdit, &QAction::triggered, this, [this] { app::OpenWithDefaultProgram(*host_, SongHeader.SongPath); });
  connect(mnuInstructions, &QAction::triggered, this, &MainWindow::ShowInstructions);
  connect(mnuAbout, &QAction::triggered, this, [this] {
    host_->MsgBox(std::string(tz::kAppTitle) + ", version " + std::to_string(tz::kVersionMajor) + "." +
                      std::to_string(tz::kVersionMinor),
                  tz::Buttons::OK, tz::Icon::Information, "");
  });
  connect(mnuFileSaveMid, &QAction::triggered, this, &MainWindow::SaveAsMidFile);
  connect(mnuEditPolydur, &QAction::triggered, this, &MainWindow::EditPolyDurSong);

  connect(mnuSelectPorts, &QAction::triggered, this, &MainWindow::SelectMidiPorts);
  connect(mnuSoundSend, &QAction::triggered, this, [this] { sound_->SendImmediateCommand(); });
  connect(mnuSoundReset, &QAction::triggered, this, [this] { sound_->ResetControllers(); });
  connect(mnuGMReset, &QAction::triggered, this, [this] { sound_->SendGMReset(); });
  connect(volumeBar, &QScrollBar::valueChanged, this,
          [this](int value) { sound_->VolumeChanged(app::VolumeBar::LevelOf(value)); });
  ConnectPerformanceMenus();
  ConnectMapsAndKeyboard();
}

void MainWindow::ConnectPerformanceMenus() {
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
void MainWindow::ShowPerformanceMenus() {
  for (int i = 0; i < 6; ++i) {
    mnuDyn[i]->setText(Q(perf_->DynCaption(i)));
    mnuDyn[i]->setChecked(perf_->DynChecked[i]);
  }
  mnuDynamic->setTitle(Q(perf_->DynamicCaption()));
  mnuSlurFactor->setText(Q(perf_->SlurFactorCaption()));
  mnuNoteOFFDelay->setText(Q(perf_->NoteOffDelayCaption()));
  mnuSettingsResetAll->setChecked(perf_->ResetAllChecked);
  mnuMisMatchIgnore->setChecked(perf_->MisMatchIgnoreChecked);
  mnuDisplayStats->setChecked(perf_->DisplayStats);
  channelPanel->Refresh();
}

std::string MainWindow::ChooseFile(const std::string& title, const std::string& filter, const std::string& ext,
                                   const std::string& initialFile) {
  return app::OpenFileDialog(this, ext, filter, app::OFN_HIDEREADONLY | app::OFN_PATHMUSTEXIST | app::OFN_FILEMUSTEXIST,
                             "", title, 0, initialFile);
}

void MainWindow::ConnectMapsAndKeyboard() {
  const maps::ChooseMapFile choose = [this](const maps::MapDialogRequest& r) {
    return ChooseFile(r.title, r.filter, r.defaultExt, r.initialFile);
  };
  connect(mnuHDSelect, &QAction::triggered, this,
          [this, choose] { maps::mnuHDSelect(displays_.Dulcimer, *host_, choose, settingsFile_); });
  connect(mnuFretBoardSelect, &QAction::triggered, this,
          [this, choose] { maps::mnuFretBoardSelect(displays_.Fretboard, *host_, choose, settingsFile_); });

  connect(keyboardPicture, &app::PictureBoxView::mouseDown, this,
          [this](Qt::MouseButton, QPointF pixel) { keyboard_->MouseDownAtPixel(pixel.x(), pixel.y()); });
  connect(keyboardPicture, &app::PictureBoxView::mouseUp, this,
          [this](Qt::MouseButton, QPointF) { keyboard_->MouseUp(); });

  // A right click on an instrument picture offers its pixel as map-file lines.
  connect(fretboardPicture, &app::PictureBoxView::mouseUp, this, [this](Qt::MouseButton button, QPointF pixel) {
    if (button != Qt::RightButton) return;
    fretClick_ = QPoint(static_cast<int>(pixel.x()), static_cast<int>(pixel.y()));
    mnuRCPic->popup(QCursor::pos());
  });
  connect(dulcimerPicture, &app::PictureBoxView::mouseUp, this, [this](Qt::MouseButton button, QPointF pixel) {
    if (button != Qt::RightButton) return;
    hdClick_ = QPoint(static_cast<int>(pixel.x()), static_cast<int>(pixel.y()));
    mnuRCHD->popup(QCursor::pos());
  });
  connect(mnuRCGetCursor, &QAction::triggered, this, [this] { CopyCoordinates(fretClick_); });
  connect(mnuRCHDGetCursor, &QAction::triggered, this, [this] { CopyCoordinates(hdClick_); });
}

void MainWindow::SaveAsMidFile() {
  app::RecordHooks hooks;
  hooks.outputReady = sound_->OutputReady;
  hooks.chooseFile = [this](const std::string& initialFile, const std::string& folder) {
    return app::SaveFileDialog(this, "mid", ".mid files|*.mid|All Files|*.*",
                               app::OFN_OVERWRITEPROMPT | app::OFN_HIDEREADONLY, initialFile, folder, "", 0);
  };
  hooks.showOptions = [this](app::RecordForm& form) { recordOptionsDialog_->ShowModal(form); };
  hooks.showRecordingLabel = [this](bool on) { recordingLabel->setVisible(on); };
  hooks.play = [this](std::function<void()> afterEnd) { player_->PlayThen(std::move(afterEnd)); };
  record_->Run(state_, *player_, *host_, SongHeader, lineListModel->Lines().size(), hooks);
}

void MainWindow::ReportUnhandledError(const std::string& description) {
  player_->Stop();
  player_->AllNotesOff();
  host_->MsgBox("Error: " + description, tz::Buttons::OK, tz::Icon::Exclamation);
}

void MainWindow::EditPolyDurSong() {
  if (!editorWindow_) {
    editorWindow_ = new PolyDurEditorWindow(
        *host_, state_.MusicFolder, &app::OpenFileDialog, &app::SaveFileDialog,
        [this](const std::string& path) { return CreateFormCaption(path, true); }, this);
  }
  editorWindow_->ShowEditor();
}

void MainWindow::ShowInstructions() {
  const std::string guide = tz::DataPath("Midi_ReadMe.htm");
  app::OpenExternally(
      *host_, guide, openWays(),
      {"Do you want to read it in the program's own help window?", [this, guide] { ShowHelpWindow(guide); }});
}

void MainWindow::ShowHelpWindow(const std::string& htmlPath) {
  if (!helpWindow_) helpWindow_ = new app::HelpBrowserWindow(this);
  helpWindow_->ShowPage(QString::fromStdString(htmlPath));
}

void MainWindow::CopyCoordinates(QPoint pixel) {
  host_->SetClipboardText("Left=" + std::to_string(pixel.x()) + "\r\nTop=" + std::to_string(pixel.y()));
}

void MainWindow::StartUp(const std::string& settingsFile, std::unique_ptr<midi::MidiSystem> system) {
  settingsFile_ = settingsFile;
  system_ = std::move(system);
  state_.System = system_.get();
  state_.MidiInDisplay = [this](int kind, const std::vector<uint8_t>& message) {
    // Runs on the input thread for data: only queue the work for the window.
    QMetaObject::invokeMethod(
        this, [this, kind, message] { ShowInputMessage(kind, message); }, Qt::QueuedConnection);
  };

  midi::ReadStartupSettings(state_, windowSettings_, settingsFile_, host_);
  perf_->ApplyStartup(windowSettings_);
  mnuMidiKeepDrums->setChecked(windowSettings_.KeepMidiDrums);
  SetPractice(player::ReadPracticeSettings(settingsFile_));
  ShowPerformanceMenus();
  maps::LoadStartupFretMap(displays_.Fretboard, *host_, windowSettings_.FRETMAP);
  maps::LoadStartupHDMap(displays_.Dulcimer, *host_, windowSettings_.HDMAP);

  deviceDialog_->WriteSettings = [this] {
    perf_->StoreSwitches(windowSettings_);
    windowSettings_.KeepMidiDrums = mnuMidiKeepDrums->isChecked();
    midi::WriteShutdownSettings(state_, windowSettings_, deviceDialog_->Model().Selection(), volumeBar->Level(),
                                settingsFile_);
    player::WritePracticeSettings(practice_, settingsFile_);
  };
}

void MainWindow::ShowInputMessage(int kind, const std::vector<uint8_t>& message) {
  const midi::MonitorInfo info = midi::MonitorText(kind, message);
  if (info.isNote) maps::ShowNote(displays_, info.note, info.onOff);
  if (!info.text.empty()) ShowMidiInfo("Midi IN: " + info.text);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!firstLayoutDone_ && system_) {
    firstLayoutDone_ = true;
    // After the window is on the screen, as the first layout runs.
    QTimer::singleShot(0, this, &MainWindow::FirstLayout);
  }
}

void MainWindow::FirstLayout() {
  host_->DoEvents();
  SelectMidiPorts();
  host_->DoEvents();
  midi::SendChannelSetup(state_, true, true);
  firstLayoutRan_ = true;
  if (openWhenStarted_) OpenFile(*std::exchange(openWhenStarted_, std::nullopt));
}

void MainWindow::OpenWhenStarted(const std::string& path) {
  if (system_ && !firstLayoutRan_) openWhenStarted_ = path;
  else OpenFile(path);
}

void MainWindow::SelectMidiPorts() {
  if (!system_) return;
  if (!deviceDialog_->Model().Loaded) {
    // The dialog reads its stored choice once, at its first load.
    midi::SystemDeviceCaps caps(*system_);
    deviceDialog_->LoadOnce(caps, midi::ReadDeviceSettings(settingsFile_, host_));
  }
  sound_->SelectMidiPorts(deviceDialog_->Model(), [this] { deviceDialog_->ShowModal(); });
}

void MainWindow::FormEnableToggle(bool value) {
  for (QAction* menu : menuBar()->actions()) {
    menu->setEnabled(value);
    if (QMenu* sub = menu->menu())
      for (QAction* item : sub->actions()) item->setEnabled(value);
  }
  for (QAction* item : mnuDynamic->actions()) item->setEnabled(value);
  for (QWidget* w : std::initializer_list<QWidget*>{lineList, speedList, channelPanel, staffPicture, fretboardPicture,
                                                    dulcimerPicture, loopCheck, practiceCheck})
    w->setEnabled(value);
  // A playing song keeps its keys for pause and stop.
  mnuPractice->menuAction()->setEnabled(true);
  mnuPlayPause->setEnabled(true);
  mnuStop->setEnabled(true);
  ShowPractice();
}

// Moves the controls that follow the window's bottom edge and switches between the fretboard
// (restored) and the dulcimer (maximised). Distances are twips.
void MainWindow::LayoutForState() {
  QWidget* client = centralWidget();
  if (isMinimized() || client->size() == lastLayoutSize_) return;
  lastLayoutSize_ = client->size();
  auto Y = [this](int px) { return px * 1440 / logicalDpiY(); };
  // Controls keep their left edge unless told otherwise.
  auto setTop = [this](QWidget* w, int top) { w->move(w->x(), TwipsToPixelsY(top)); };
  auto place = [this](QWidget* w, int leftPx, int top) { w->move(leftPx, TwipsToPixelsY(top)); };
  // The window's height as its outer frame had it when the layout was designed.
  const int height = Y(client->height()) + 765;
  const int klavTop = height - 1800;
  setTop(keyboardPictureHost, klavTop);
  int command2Top = klavTop - 3000;
  const bool maximized = isMaximized();
  int listWidth;
  if (maximized) {
    fretboardPictureHost->hide();
    setTop(staffPictureHost, klavTop - 2850);
    command2Top += 500;
    place(recordingLabel, playButton->x(), command2Top + 770);
    place(noteLabel, playButton->x(), command2Top + 1300);
    noteTextLabel->resize(TwipsToPixelsX(5000), noteTextLabel->height());
    place(animationCheck, noteLabel->x(), Y(noteLabel->y()) + 500);
    const QSize picture = displays_.Dulcimer.dulcimerPicture.Size();
    // Below the channel panel, which a large picture would otherwise cover.
    dulcimerPictureHost->setGeometry(TwipsToPixelsX(120), TwipsToPixelsY(930), picture.width(), picture.height());
    dulcimerPictureHost->show();
    maximizeHint->hide();
    listWidth = 5700;
  } else {
    fretboardPictureHost->show();
    setTop(fretboardPictureHost, klavTop - 2280);
    setTop(staffPictureHost, klavTop - 5160);
    place(noteLabel, staffPictureHost->x(), Y(staffPictureHost->y()) - 540);
    noteTextLabel->resize(TwipsToPixelsX(3705), noteTextLabel->height());
    place(animationCheck, noteLabel->x() + TwipsToPixelsX(4560), Y(noteLabel->y()));
    dulcimerPictureHost->hide();
    maximizeHint->show();
    place(recordingLabel, TwipsToPixelsX(6720), 1493);
    listWidth = 2295;
  }
  mnuHDSelect->setEnabled(maximized);
  mnuFretBoardSelect->setEnabled(!maximized);
  setTop(playButton, command2Top);
  setTop(stopButton, command2Top);
  place(noteTextLabel, noteLabel->x() + TwipsToPixelsX(600), Y(noteLabel->y()) - 60);
  setTop(pitchLabel, klavTop - 250);
  setTop(highlightCheck, command2Top - 680);
  // Whole rows only: the last visible row is never cut in half.
  const int listRoom = highlightCheck->y() - lineList->y() - TwipsToPixelsY(30);
  const int row =
      std::max(1, lineListModel->rowCount() > 0 ? lineList->sizeHintForRow(0) : lineList->fontMetrics().height());
  const int frame = 2 * lineList->frameWidth();
  lineList->resize(TwipsToPixelsX(listWidth), std::max(row, (listRoom - frame) / row * row) + frame);
  setTop(volumeBar, Y(highlightCheck->y() + highlightCheck->height()));
  setTop(volumeLabel, command2Top - 60);
  PlacePracticeControls();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  LayoutForState();
  // Decided once the window's state has settled: maximising resizes before it reports the state.
  QTimer::singleShot(0, this, &MainWindow::KeepDesignedSize);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (player_->IsRunning()) {
    // Stop the song first, as the stop button does, then close. A box of the playback that is
    // open is answered as its default would answer it, so the playback can end.
    event->ignore();
    player_->StopThen([this] { QTimer::singleShot(0, this, &QWidget::close); });
    tz::AnswerOpenBoxes(this);
    return;
  }
  if (!closing_) {
    closing_ = true;
    midi::MidiInPort(state_, "close");
    midi::MidiOutPort(state_, "close");
  }
  // The other windows go first, asked again on every pass until each agrees: the editor with
  // unsaved text asks each time; the device dialog writes the settings when it goes.
  const bool editorGone = !editorWindow_ || editorWindow_->Unload();
  const bool devicesGone = editorGone && (settingsFile_.empty() || deviceDialog_->Unload());
  if (!devicesGone) {
    event->ignore();
    QTimer::singleShot(0, this, &QWidget::close);
    return;
  }
  QMainWindow::closeEvent(event);
}
