#pragma once
// The main window: menus, the song list and the controls of the player. It owns the loaded
// song and the shared MIDI state; the logic behind the commands lives in song/ and midi/.
#include <QIcon>
#include <QMainWindow>
#include <QPoint>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "app/ExternalOpen.h"
#include "app/GuiThreadHost.h"
#include "app/QtHost.h"
#include "common/Clock.h"
#include "maps/InstrumentDisplays.h"
#include "midi/MidiState.h"
#include "midi/Settings.h"
#include "player/Practice.h"
#include "song/SongTypes.h"
#include "song/midi/MidiToPolyDur.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QScrollBar;
class QSpinBox;
class PracticeDialog;

namespace app {
class SongListModel;
class PerformanceSettings;
class ChannelPanel;
class WindowPlayerView;
class VolumeBar;
}  // namespace app
namespace midi {
class MidiSystem;
class SoundCommands;
}  // namespace midi
namespace maps {
class KeyboardPlay;
class FitCommand;
}  // namespace maps
namespace app {
class PictureBoxView;
}
namespace player {
class Player;
class PlayerView;
}  // namespace player
class DeviceDialog;
class RecordOptionsDialog;
class PolyDurEditorWindow;
namespace app {
class RecordCommand;
class HelpBrowserWindow;
}  // namespace app

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `host` replaces the window's own Qt host (tests pass a scripted one); not owned.
  explicit MainWindow(tz::Host* host = nullptr, QWidget* parent = nullptr);
  ~MainWindow() override;

  midi::State& State() { return state_; }
  // The window's host, safe from the playback's thread as well.
  tz::Host& Host() { return guiHost_; }
  tz::QtHost& QtHost() { return qtHost_; }
  const song::SongLines& SongLines() const;

  // "&Load song...": asks for a file, then LoadSong.
  void OpenSong();
  // Reads `path` into SongHeader, ChannelCount and lineList. A file that cannot be read gives a
  // message naming it and changes nothing (returns false).
  bool LoadSong(const std::string& path);
  // A file named on the command line: a MIDI file or an ABC file is imported, anything else
  // loaded as a song, so "Open with" from a file manager works for all three.
  bool OpenFile(const std::string& path);
  // OpenFile once the first showing's device dialog has been answered, so a box or a choice the
  // file brings does not stand behind it; at once when there is no dialog to wait for.
  void OpenWhenStarted(const std::string& path);
  // "&Import ABC tune...": asks for an .abc file, then ImportAbc.
  void mnuImportAbc_Click();
  // Converts a tune of the ABC file at `path` and loads it as a song: the tune `tuneNumber` (X:),
  // or, when nullopt, the only tune or the one the user chooses from the list. What the tune
  // holds that cannot be played is listed in a box after it loaded. False when nothing loaded.
  bool ImportAbc(const std::string& path, std::optional<int> tuneNumber = std::nullopt);
  // "Import &MIDI file...": asks for a .mid file, then ImportMidi.
  void mnuImportMidi_Click();
  // Converts a song of the MIDI file at `path` and loads it: song `songIndex` (from 0), or the
  // only one or the one the user chooses; with `options` given, no question is asked about the
  // grid. What could not be kept, and how far the notes moved, is shown in one box after it
  // loaded. A file that cannot be read loads nothing. False when nothing loaded.
  bool ImportMidi(const std::string& path, std::optional<size_t> songIndex = std::nullopt,
                  std::optional<smf::MidiImportOptions> options = std::nullopt);
  // Sets the main window's caption (SubForm false) or returns the editor's (SubForm true).
  QString CreateFormCaption(const std::string& NewCaption, bool SubForm);

  // Start-up: reads and applies the settings of `settingsFile` and loads the maps they name;
  // `system` gives the MIDI ports. Without it (tests) nothing is read or written and no port
  // is opened. The first showing then offers the device dialog and opens the chosen ports.
  void StartUp(const std::string& settingsFile, std::unique_ptr<midi::MidiSystem> system);

  app::PerformanceSettings& Performance() { return *perf_; }
  midi::SoundCommands& Sound() { return *sound_; }
  player::Player& Player() { return *player_; }
  player::PlayerView& PlayerView();
  maps::InstrumentDisplays& Displays() { return displays_; }
  DeviceDialog& Devices() { return *deviceDialog_; }
  app::RecordCommand& Recording() { return *record_; }
  // The practice settings the next playback takes (kept in [Practice] of the settings file).
  const player::PracticeSettings& Practice() const { return practice_; }
  void SetPractice(const player::PracticeSettings& settings);
  // "Practice s&ettings...": the dialog, then its values for the next playback.
  void EditPracticeSettings();
  PracticeDialog& PracticeSettingsDialog();
  // "&Save as .mid file...": the save dialog, the options, then the song plays into the file.
  void SaveAsMidFile();
  // "Edit &Polydur song": shows the PolyDur editor (made on first use, kept until the end).
  void EditPolyDurSong();
  // Help -> "&Instructions": the guide in the desktop's program for HTML; when it has none,
  // the error box offers the program's own help window.
  void ShowInstructions();
  // The program's own help window with `htmlPath` (made on first use, kept until the end).
  void ShowHelpWindow(const std::string& htmlPath);
  app::HelpBrowserWindow* HelpWindow() const { return helpWindow_; }
  // The desktop's ways of opening a file, in order (tests put their own).
  std::function<std::vector<app::OpenWay>()> openWays = &app::DesktopOpenWays;
  // The last guard's report of an error no handler caught: the song stops, All Notes Off is
  // sent, and "Error: " with the description is shown.
  void ReportUnhandledError(const std::string& description);
  // Enables or disables every control a playback locks: menus, the list, the speed list, the
  // channel panel and the pictures; check boxes, buttons, labels, the volume bar and the
  // keyboard stay as they are.
  void FormEnableToggle(bool value);
  // Shows the dulcimer (maximised) or the fretboard (restored) and moves what depends on it.
  void LayoutForState();

  // "&Fit song to the dulcimer map...": fits the loaded song to the dulcimer map and, when the
  // user agrees, shows and plays it with the new digits (and transposed). "&Undo fit" goes back
  // to the song as it was loaded.
  void FitSongToMap();
  void UndoFit();

  // Pixels for a distance in twips (1/1440 inch) on this window's screen.
  int TwipsToPixelsX(int twips) const;
  int TwipsToPixelsY(int twips) const;
  void PlaceTwips(QWidget* control, int left, int top, int width, int height) const;

  song::SongHeader SongHeader;  // the loaded song's header values

  // Menus.
  QMenu* mnuFile = nullptr;
  QAction* mnuSongOpen = nullptr;
  QAction* mnuImportAbc = nullptr;
  QAction* mnuImportMidi = nullptr;
  QAction* mnuMidiKeepDrums = nullptr;  // checked: an imported MIDI file keeps its channel 10
  QAction* mnuFileSaveMid = nullptr;
  QAction* mnuSongInfo = nullptr;
  QAction* mnuHDSelect = nullptr;
  QAction* mnuFretBoardSelect = nullptr;
  QAction* mnuExit = nullptr;
  QMenu* mnuEdit = nullptr;
  QAction* mnuSongEdit = nullptr;
  QAction* mnuEditPolydur = nullptr;
  QAction* mnuFitSong = nullptr;
  QAction* mnuFitUndo = nullptr;
  QMenu* mnuSound = nullptr;
  QAction* mnuSelectPorts = nullptr;
  QAction* mnuSoundSend = nullptr;
  QAction* mnuSoundReset = nullptr;
  QAction* mnuGMReset = nullptr;
  QMenu* mnuDynamic = nullptr;
  std::array<QAction*, 6> mnuDyn{};
  QActionGroup* mnuDynGroup = nullptr;  // one default dynamic is checked at a time
  QAction* mnuSlurFactor = nullptr;
  QAction* mnuNoteOFFDelay = nullptr;
  QMenu* mnuSettings = nullptr;
  QAction* mnuSettingsResetAll = nullptr;
  QAction* mnuMisMatchIgnore = nullptr;
  QAction* mnuDisplayStats = nullptr;
  QMenu* mnuHelp = nullptr;
  QAction* mnuInstructions = nullptr;
  QAction* mnuAbout = nullptr;
  // The practice menu, before Help. Play / Pause and Stop stay usable while a song plays.
  QMenu* mnuPractice = nullptr;
  QAction* mnuPlayPause = nullptr;     // Space, as playButton
  QAction* mnuStop = nullptr;          // Esc, as stopButton
  QAction* mnuLoop = nullptr;          // with loopCheck
  QAction* mnuPracticeMode = nullptr;  // with practiceCheck
  QAction* mnuPracticeSettings = nullptr;
  // Pop-up menus (not in the menu bar).
  QMenu* mnuRCPic = nullptr;
  QAction* mnuRCGetCursor = nullptr;
  QMenu* mnuRCHD = nullptr;
  QAction* mnuRCHDGetCursor = nullptr;
  QMenu* mnuRCList = nullptr;
  QAction* mnuRCListCopy = nullptr;

  // Controls.
  QPushButton* playButton = nullptr;  // play / pause
  QPushButton* stopButton = nullptr;
  std::array<QIcon, 2> playPictures;  // the pause (0) and play (1) pictures for playButton
  QLabel* listHeading = nullptr;
  QListView* lineList = nullptr;
  app::SongListModel* lineListModel = nullptr;
  QLabel* speedLabel = nullptr;
  QComboBox* speedList = nullptr;  // song speed; item data is the percentage used
  QCheckBox* highlightCheck = nullptr;
  QCheckBox* animationCheck = nullptr;
  QPushButton* allNotesOffButton = nullptr;
  QLabel* portLabel = nullptr;
  QLabel* portInfoLabel = nullptr;
  QLabel* volumeLabel = nullptr;
  app::VolumeBar* volumeBar = nullptr;  // out-port volume 1 (bottom) .. 7 (top)
  QLabel* noteLabel = nullptr;
  QLabel* noteTextLabel = nullptr;
  QLabel* pitchLabel = nullptr;
  QLabel* maximizeHint = nullptr;
  QLabel* recordingLabel = nullptr;    // "Recording to .mid file"
  QCheckBox* loopCheck = nullptr;      // "&Loop": the selected lines over and over until Stop
  QCheckBox* practiceCheck = nullptr;  // "&Practice": the practice tempo, trainer and clicks apply
  QSpinBox* tempoSpin = nullptr;       // the practice tempo, 25..200 % in steps of 5
  QLabel* practiceLabel = nullptr;     // "Pass 3 at 70 %" while a practice plays

  // Hosts for the widgets built elsewhere: each has an empty layout with no margins.
  QFrame* channelPanelHost = nullptr;
  QFrame* staffPictureHost = nullptr;
  QFrame* fretboardPictureHost = nullptr;
  QFrame* dulcimerPictureHost = nullptr;  // hidden while the window is restored
  QFrame* keyboardPictureHost = nullptr;

  // The widgets in those hosts.
  app::ChannelPanel* channelPanel = nullptr;
  app::PictureBoxView* keyboardPicture = nullptr;
  app::PictureBoxView* staffPicture = nullptr;
  app::PictureBoxView* fretboardPicture = nullptr;
  app::PictureBoxView* dulcimerPicture = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateMenus();
  void CreateControls();
  void PlaceControls();
  void CreateParts();
  void ConnectCommands();
  void ConnectPerformanceMenus();
  void ConnectMapsAndKeyboard();
  void CreateFitCommands();
  void ShowSongLines(song::SongLines lines);
  void ShowPerformanceMenus();
  void FirstLayout();
  void SelectMidiPorts();
  void CopyCoordinates(QPoint pixel);
  void ShowInputMessage(int kind, const std::vector<uint8_t>& message);
  std::string ChooseFile(const std::string& title, const std::string& filter, const std::string& ext,
                         const std::string& initialFile);
  void CenterOnScreen();
  void KeepDesignedSize();
  void FitTextsAtTheNormalFont();
  void CreatePracticeMenu();
  void CreatePracticeControls(QWidget* client);
  void ConnectPractice();
  // The check boxes right of the animation check box, the tempo and the pass below the buttons.
  void PlacePracticeControls();
  // The menu items and the controls show practice_.
  void ShowPractice();
  void ShowPracticePass(int pass, int percent);

 public:
  // Shows a text in portInfoLabel, each line fitted to the label.
  void ShowMidiInfo(const std::string& text);

 private:
  tz::QtHost qtHost_;
  tz::Host* host_;
  // The host the playback's thread and the MIDI state use: questions from that thread are asked
  // on this window's thread.
  app::GuiThreadHost guiHost_;
  midi::State state_;
  bool songOpenedBefore_ = false;  // the first "Load song" starts in MusicFolder
  bool abcOpenedBefore_ = false;   // and so does the first "Import ABC tune"
  std::string lastAbcPath_;
  bool midiOpenedBefore_ = false;  // the first "Import MIDI file" starts in the Music folder
  std::string lastMidiPath_;

  tz::SteadyClock clock_;
  std::string settingsFile_;  // "" until StartUp: nothing is read or written
  std::unique_ptr<midi::MidiSystem> system_;
  midi::WindowSettings windowSettings_;
  maps::InstrumentDisplays displays_;
  std::unique_ptr<app::PerformanceSettings> perf_;
  std::unique_ptr<midi::SoundCommands> sound_;
  DeviceDialog* deviceDialog_ = nullptr;
  RecordOptionsDialog* recordOptionsDialog_ = nullptr;
  PolyDurEditorWindow* editorWindow_ = nullptr;   // the PolyDur editor, made at its first use
  app::HelpBrowserWindow* helpWindow_ = nullptr;  // the own help window, made at its first use
  PracticeDialog* practiceDialog_ = nullptr;      // made at its first use
  player::PracticeSettings practice_;
  std::unique_ptr<app::RecordCommand> record_;
  std::unique_ptr<maps::KeyboardPlay> keyboard_;
  std::unique_ptr<app::WindowPlayerView> playerView_;
  std::unique_ptr<player::Player> player_;
  std::unique_ptr<maps::FitCommand> fit_;
  bool firstLayoutDone_ = false;
  bool firstLayoutRan_ = false;
  std::optional<std::string> openWhenStarted_;  // a file named on the command line
  bool closing_ = false;
  QSize lastLayoutSize_;
  QSize designedSize_;          // the restored window, menu bar included
  QPoint fretClick_, hdClick_;  // the last right-click pixel on each instrument picture
};
