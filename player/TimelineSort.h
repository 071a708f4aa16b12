#pragma once
// The order of the Timeline: by time, then by voice, with the player's own shell sort, because
// the order it leaves equal entries in (directives of one moment and voice) is part of how a
// song plays.
#include <vector>

#include "player/SongEvent.h"

namespace player {

// Sorts entries 1..n of a one-based list (entry 0 is left alone).
void SortTimeline(std::vector<TimelineEvent>& oneBased);

}  // namespace player
