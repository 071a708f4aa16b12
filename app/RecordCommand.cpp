#include "app/RecordCommand.h"

#include <filesystem>

#include "app/MidRecording.h"
#include "common/Host.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "midi/SoundCommands.h"

namespace app {
namespace {

std::string BaseName(const std::string& path) {
  return std::filesystem::path(path).stem().string();
}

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

  Form3.Text1[0] = std::to_string(header.BeatsPerMeasure);
  Form3.Text1[1] = std::to_string(header.SingleBeatNote);
  Form3.Text1[2] = std::to_string(header.Pace);
  Form3.Tag = "";
  RecordOptions options;
  try {
    for (;;) {
      hooks.showOptions(Form3);
      if (Form3.Tag == "1") return;
      const int16_t ticks = Number16(Form3.Text1[3]);
      if (ticks >= 120 && ticks <= 480) {
        options.ticksPerQuarter = ticks;
        break;
      }
      Form3.Tag = "2";
    }
    options.numerator = Number16(Form3.Text1[0]);
    options.denominator = Number16(Form3.Text1[1]);
    options.beginningTempo = Number16(Form3.Text1[2]);
  } catch (const std::exception& e) {
    host.MsgBox(std::string("Error: ") + e.what(), tz::Buttons::OK, tz::Icon::Exclamation);
    return;
  }
  options.controlText = Form3.Text2[0];
  options.trackTitle = Form3.Text2[1];
  options.tempoAsMarkers = Form3.markers;
  options.silent = Form3.silent;

  MidRecording recording(state, player);
  if (!recording.Start(path, header.SongName, options, host)) return;
  RecordFolder = FolderOf(path);
  if (hooks.showRecordingLabel) hooks.showRecordingLabel(true);
  hooks.play();
  if (hooks.showRecordingLabel) hooks.showRecordingLabel(false);
}

}  // namespace app
