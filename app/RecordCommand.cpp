#include "app/RecordCommand.h"

#include <filesystem>
#include <memory>

#include "common/Host.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "midi/SoundCommands.h"
#include "player/MidRecording.h"

namespace app {
namespace {

std::string BaseName(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// The folder of a path with its trailing separator.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int16_t Number16(const std::string& text) { return tz::ToInt16(tz::LeadingNumber(text)); }

}  // namespace

void RecordCommand::Run(midi::State& state, player::Player& player, tz::Host& host, const song::SongHeader& header,
                        size_t lineCount, const RecordHooks& hooks) {
  if (lineCount == 0) {
    host.MsgBox("No song is loaded...exiting", tz::Buttons::OK, tz::Icon::Exclamation);
    return;
  }
  if (!hooks.outputReady) {
    host.MsgBox(midi::kNoOutputText, tz::Buttons::OK, tz::Icon::Exclamation);
    return;
  }
  const std::string path = hooks.chooseFile(BaseName(header.SongPath), RecordFolder);
  if (path.empty()) return;

  form.numberFields[0] = std::to_string(header.BeatsPerMeasure);
  form.numberFields[1] = std::to_string(header.SingleBeatNote);
  form.numberFields[2] = std::to_string(header.Pace);
  form.Tag = "";
  player::RecordOptions options;
  try {
    for (;;) {
      hooks.showOptions(form);
      if (form.Tag == "1") return;
      const int16_t ticks = Number16(form.numberFields[3]);
      if (ticks >= 120 && ticks <= 480) {
        options.ticksPerQuarter = ticks;
        break;
      }
      form.Tag = "2";
    }
    options.numerator = Number16(form.numberFields[0]);
    options.denominator = Number16(form.numberFields[1]);
    options.beginningTempo = Number16(form.numberFields[2]);
  } catch (const std::exception& e) {
    host.MsgBox(std::string("Error: ") + e.what(), tz::Buttons::OK, tz::Icon::Exclamation);
    return;
  }
  options.controlText = form.textFields[0];
  options.trackTitle = form.textFields[1];
  options.tempoAsMarkers = form.markers;
  options.silent = form.silent;

  // The file stays open until the playback has ended.
  auto recording = std::make_shared<player::MidRecording>(state, player);
  if (!recording->Start(path, header.SongName, options, host)) return;
  RecordFolder = FolderOf(path);
  if (hooks.showRecordingLabel) hooks.showRecordingLabel(true);
  hooks.play([recording, label = hooks.showRecordingLabel]() mutable {
    recording.reset();
    if (label) label(false);
  });
}

}  // namespace app
