// "File > Import ABC tune...": an ABC file's tune converted to a PolyDur song and loaded.
#include <QAction>

#include "app/AbcTuneDialog.h"
#include "app/FileDialogs.h"
#include "app/MainWindow.h"
#include "app/SongListModel.h"
#include "player/Player.h"
#include "song/SongReader.h"
#include "song/abc/AbcReader.h"
#include "song/abc/AbcSong.h"

namespace {

// Enough messages to see what went wrong; a tune full of faults does not fill the screen.
constexpr size_t kMostMessagesShown = 20;

std::string MessagesBoxText(abc::AbcConversion conversion) {
  const size_t more =
      conversion.messages.size() > kMostMessagesShown ? conversion.messages.size() - kMostMessagesShown : 0;
  conversion.messages.resize(conversion.messages.size() - more);
  std::string text = abc::ConversionMessagesText(conversion);
  if (more > 0) text += "\r\n... and " + std::to_string(more) + " more.";
  return text;
}

}  // namespace

void MainWindow::mnuImportAbc_Click() {
  const std::string folder = abcOpenedBefore_ ? std::string() : state_.MusicFolder;
  abcOpenedBefore_ = true;
  const std::string path = app::OpenFileDialog(this, "abc", "ABC tunes|*.abc|All Files|*.*",
                                               app::OFN_HIDEREADONLY | app::OFN_PATHMUSTEXIST | app::OFN_FILEMUSTEXIST,
                                               folder, "Import an ABC tune", 0, lastAbcPath_);
  if (path.empty()) {
    host_->SetPointer(tz::Pointer::Default);
    return;
  }
  lastAbcPath_ = path;
  ImportAbc(path);
}

bool MainWindow::ImportAbc(const std::string& path, std::optional<int> tuneNumber) {
  const std::optional<std::string> bytes = song::ReadFileBytes(path);
  if (!bytes) {
    host_->MsgBox(song::CannotOpenText(path), tz::Buttons::OK, tz::Icon::Exclamation, tz::kAppTitle);
    return false;
  }
  const std::vector<abc::AbcTuneEntry> tunes = abc::ListAbcTunes(*bytes);
  const abc::AbcTuneEntry* entry = abc::FindTune(tunes, tuneNumber);
  if (!entry) {
    host_->MsgBox(tuneNumber && !tunes.empty() ? abc::NoSuchTuneText(path, *tuneNumber) : abc::NoTuneText(path),
                  tz::Buttons::OK, tz::Icon::Exclamation, tz::kAppTitle);
    return false;
  }
  if (!tuneNumber && tunes.size() > 1) {
    const std::optional<size_t> chosen = app::ChooseAbcTune(this, tunes);
    if (!chosen) return false;  // cancelled: the loaded song stays
    entry = &tunes[*chosen];
  }
  host_->SetPointer(tz::Pointer::Hourglass);
  abc::AbcSong loaded = abc::LoadAbcSong(*bytes, *entry, path, SongHeader, *host_);
  SongHeader = std::move(loaded.song.Header);
  state_.ChannelCount = loaded.song.ChannelCount;
  state_.PercussionVoices = loaded.song.PercussionVoices;
  lineListModel->SetLines(std::move(loaded.song.Lines));
  player_->SetSong(SongHeader, lineListModel->Lines());
  CreateFormCaption(path + " - " + SongHeader.SongName, false);
  host_->SetPointer(tz::Pointer::Default);
  if (!loaded.conversion.messages.empty())
    host_->MsgBox(MessagesBoxText(std::move(loaded.conversion)), tz::Buttons::OK, tz::Icon::Information, tz::kAppTitle);
  return true;
}
