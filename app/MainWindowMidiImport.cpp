// "File > Import MIDI file...": a Standard MIDI File converted to a PolyDur song and loaded.
#include <QAction>

#include "app/FileDialogs.h"
#include "app/MainWindow.h"
#include "app/MidiImportDialog.h"
#include "app/SongListModel.h"
#include "player/Player.h"
#include "song/SongReader.h"
#include "song/midi/MidiSong.h"
#include "song/midi/SmfReader.h"

namespace {

// Enough messages to see what was left out; a file full of them does not fill the screen.
constexpr size_t kMostMessagesShown = 20;

}  // namespace

void MainWindow::mnuImportMidi_Click() {
  const std::string folder = midiOpenedBefore_ ? std::string() : state_.MusicFolder;
  midiOpenedBefore_ = true;
  const std::string path = app::OpenFileDialog(this, "mid", "MIDI files|*.mid;*.midi|All Files|*.*",
                                               app::OFN_HIDEREADONLY | app::OFN_PATHMUSTEXIST | app::OFN_FILEMUSTEXIST,
                                               folder, "Import a MIDI file", 0, lastMidiPath_);
  if (path.empty()) {
    host_->SetPointer(tz::Pointer::Default);
    return;
  }
  lastMidiPath_ = path;
  ImportMidi(path);
}

bool MainWindow::ImportMidi(const std::string& path, std::optional<size_t> songIndex,
                            std::optional<smf::MidiImportOptions> given) {
  const std::optional<std::string> bytes = song::ReadFileBytes(path);
  if (!bytes) {
    host_->MsgBox(song::CannotOpenText(path), tz::Buttons::OK, tz::Icon::Exclamation, tz::kAppTitle);
    return false;
  }
  host_->SetPointer(tz::Pointer::Hourglass);
  const smf::SmfReadResult read = smf::ReadSmf(*bytes);
  host_->SetPointer(tz::Pointer::Default);
  if (!read.file) {
    host_->MsgBox(smf::CannotReadText(path, read.error), tz::Buttons::OK, tz::Icon::Exclamation, tz::kAppTitle);
    return false;
  }
  smf::MidiImportOptions options = given.value_or(smf::MidiImportOptions{});
  if (!given) options.keepPercussion = mnuMidiKeepDrums->isChecked();
  const std::vector<std::string> titles = smf::MidiSongTitles(*read.file);
  if (songIndex) {
    if (*songIndex >= titles.size()) {
      host_->MsgBox(smf::NoSuchSongText(path, *songIndex + 1, titles.size()), tz::Buttons::OK, tz::Icon::Exclamation,
                    tz::kAppTitle);
      return false;
    }
    options.song = *songIndex;
  } else if (titles.size() > 1) {
    const std::optional<size_t> chosen = app::ChooseMidiSong(this, titles);
    if (!chosen) return false;  // cancelled: the loaded song stays
    options.song = *chosen;
  }
  host_->SetPointer(tz::Pointer::Hourglass);
  smf::MidiSong loaded = smf::LoadMidiSong(*read.file, options, path, SongHeader, *host_);
  host_->SetPointer(tz::Pointer::Default);
  // A file a person played: the user picks the grid, the one that fits it chosen at the start.
  if (!given && loaded.conversion.quantised) {
    const std::optional<app::GridAnswer> grid = app::ChooseMidiGrid(this, loaded.conversion.grid);
    if (!grid) return false;
    if (grid->choice != smf::GridChoice::Given || !(grid->grid == loaded.conversion.grid)) {
      options.gridChoice = grid->choice;
      options.grid = grid->grid;
      host_->SetPointer(tz::Pointer::Hourglass);
      loaded = smf::LoadMidiSong(*read.file, options, path, SongHeader, *host_);
      host_->SetPointer(tz::Pointer::Default);
    }
  }
  SongHeader = std::move(loaded.song.Header);
  state_.ChannelCount = loaded.song.ChannelCount;
  state_.PercussionVoices = loaded.song.PercussionVoices;
  lineListModel->SetLines(std::move(loaded.song.Lines));
  player_->SetSong(SongHeader, lineListModel->Lines());
  CreateFormCaption(path + " - " + SongHeader.SongName, false);
  if (const std::string report = smf::ImportReportText(loaded.conversion, kMostMessagesShown); !report.empty())
    host_->MsgBox(report, tz::Buttons::OK, tz::Icon::Information, tz::kAppTitle);
  return true;
}
