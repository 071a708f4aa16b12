#include "app/SongCommands.h"

#include "app/ExternalOpen.h"

namespace app {
namespace {

std::string BeatName(int16_t singleBeatNote) {
  switch (singleBeatNote) {
    case 1: return "1 whole";
    case 2: return "1/2 half";
    case 4: return "1/4 quarter";
    case 8: return "1/8 eighth";
    case 16: return "1/16";
    case 32: return "1/32";
    case 64: return "1/64";
    default: return "1/" + std::to_string(singleBeatNote);  // no name: show the value itself
  }
}

}  // namespace

std::string SongInformationText(const song::SongHeader& h) {
  if (h.SongPath.empty()) return {};
  return "Song title: " + h.SongName + "\r\nBeginning values:\r\nBeats/measure: " + std::to_string(h.BeatsPerMeasure) +
         "\r\nOne beat is a " + BeatName(h.SingleBeatNote) + " note\r\nBeats/minute: " + std::to_string(h.Pace);
}

void ShowSongInformation(tz::Host& host, const song::SongHeader& header) {
  const std::string text = SongInformationText(header);
  if (!text.empty()) host.MsgBox(text, tz::Buttons::OK, tz::Icon::Information, "");
}

void OpenWithDefaultProgram(tz::Host& host, const std::string& path) { OpenExternally(host, path, DesktopOpenWays()); }

}  // namespace app
