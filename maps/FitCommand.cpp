#include "maps/FitCommand.h"

#include "common/Host.h"
#include "maps/MapFile.h"

namespace maps {

namespace {

bool SameLines(const song::SongLines& a, const song::SongLines& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].text != b[i].text || a[i].number != b[i].number) return false;
  return true;
}

}  // namespace

HammerPlaces PlacesOfMap(const DulcimerMap& map) {
  if (!map.HammerMap) return {};
  HammerPictureSizes sizes;
  if (!map.LeftHammer.isNull()) sizes.leftWidth = map.LeftHammer.width(), sizes.leftHeight = map.LeftHammer.height();
  if (!map.RightHammer.isNull())
    sizes.rightWidth = map.RightHammer.width(), sizes.rightHeight = map.RightHammer.height();
  return CollectPlaces(*map.HammerMap, sizes);
}

std::optional<song::SongLines> FitCommand::Fit(const song::SongHeader& header, int channelCount,
                                               uint16_t percussionVoices, const song::SongLines& current,
                                               const DulcimerMap& map, tz::Host& host) {
  if (current.empty()) {
    host.MsgBox("There is no song to fit: load a song first.", tz::Buttons::OK, tz::Icon::Information, kFitTitle);
    return std::nullopt;
  }
  const HammerPlaces places = PlacesOfMap(map);
  if (places.places.empty()) {
    host.MsgBox("The dulcimer map has no notes to fit the song to: select a hammered dulcimer map first.",
                tz::Buttons::OK, tz::Icon::Exclamation, kFitTitle);
    return std::nullopt;
  }
  const SongShape shape{header.PolyDur, channelCount, header.SingleBeatNote, percussionVoices};
  const SongFit fit = FitSong(current, shape, places);
  if (fit.notes == 0) {
    host.MsgBox("The song has no notes to fit.", tz::Buttons::OK, tz::Icon::Information, kFitTitle);
    return std::nullopt;
  }
  const std::string summary = FitSummaryText(fit, FromPath(ToPath(map.HDMapPath).filename()));
  if (fit.shift == 0 && fit.digitsChanged == 0) {
    host.MsgBox(summary + "\r\n\r\nThe song already fits the map: nothing changes.", tz::Buttons::OK,
                tz::Icon::Information, kFitTitle);
    return std::nullopt;
  }
  if (host.MsgBox(summary + "\r\n\r\nApply this to the loaded song? (Edit, Undo fit goes back to the song as loaded.)",
                  tz::Buttons::YesNo, tz::Icon::Question, kFitTitle) != tz::Answer::Yes)
    return std::nullopt;
  // A second fit keeps the song as it was loaded for the undo.
  if (!CanUndo(current)) asLoaded_ = current;
  fitted_ = ApplyFit(current, shape, fit);
  return fitted_;
}

bool FitCommand::CanUndo(const song::SongLines& current) const {
  return asLoaded_ && fitted_ && SameLines(current, *fitted_);
}

std::optional<song::SongLines> FitCommand::Undo(const song::SongLines& current) {
  if (!CanUndo(current)) return std::nullopt;
  std::optional<song::SongLines> lines = std::move(asLoaded_);
  asLoaded_.reset();
  fitted_.reset();
  return lines;
}

}  // namespace maps
