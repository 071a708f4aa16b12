#pragma once
// The player's view in a terminal: the list lives in memory, nothing is painted, highlighting
// and animation are off; in real-time play each line is printed as it starts.
#include <ostream>

#include "player/PlayerView.h"
#include "song/SongTypes.h"

namespace cli {

class CliView : public player::PlainPlayerView {
 public:
  // `lineOut` null: lines are not printed (--events and --mid keep stdout for their own output).
  CliView(const song::SongLines& lines, std::ostream* lineOut) : lines_(lines), lineOut_(lineOut) {}

  // Selects list indexes first..last, as a user selecting them would.
  void SelectRange(int first, int last);

  void LinePlayed(int line) override;

 private:
  const song::SongLines& lines_;
  std::ostream* lineOut_;
  int lastPrinted_ = -1;
};

}  // namespace cli
