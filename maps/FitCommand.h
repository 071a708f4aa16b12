#pragma once
// "Fit song to the dulcimer map...": shows what fitting the loaded song to the dulcimer map
// would do, applies it when the user agrees, and undoes it back to the song as it was loaded.
#include <optional>
#include <string>

#include "maps/DulcimerMap.h"
#include "maps/fit/SongFit.h"
#include "song/SongTypes.h"

namespace tz {
class Host;
}

namespace maps {

// The places of the map as its pictures paint the hammers.
HammerPlaces PlacesOfMap(const DulcimerMap& map);

class FitCommand {
 public:
  // Fits `current` to the map and asks whether to apply it. The lines to show and play when the
  // user said Yes; nullopt when nothing changes (no song, no map, cancelled, already fits).
  std::optional<song::SongLines> Fit(const song::SongHeader& header, int channelCount, uint16_t percussionVoices,
                                     const song::SongLines& current, const DulcimerMap& map, tz::Host& host);
  // True while `current` is the song as the last fit left it.
  bool CanUndo(const song::SongLines& current) const;
  // The song as it was loaded, when CanUndo.
  std::optional<song::SongLines> Undo(const song::SongLines& current);

 private:
  std::optional<song::SongLines> asLoaded_;
  std::optional<song::SongLines> fitted_;
};

inline constexpr const char* kFitTitle = "Fit song to the dulcimer map";

}  // namespace maps
