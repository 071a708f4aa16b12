#pragma once
// The repeat and ending jumps of the playing loop: the open repeat sections, where each pass
// ends, where the loop goes back to, and which alternate ending a pass takes.
#include <array>
#include <cstdint>

#include "player/Timeline.h"

namespace player {

class RepeatJumps {
 public:
  // What the playing loop does with entry p after Jump.
  enum class Next {
    Play,      // no jump: entry p is played as it is
    Wait,      // the entry is done: its wait follows
    Cycle,     // p was set so that the next cycle starts the section again
    Again,     // p moved: check the entry there in the same cycle
    PlayHere,  // p moved to the first entry of an ending: play it, then its wait
    Problem,   // a message ends the playback: ProblemLine, NotEnoughEndings say which
  };

  // Entry p opens a section (its RepeatCount > 0); opening an eleventh one is a run-time error.
  void Open(int p, const TimelineEvent& E);
  // The jumps of entry p (not a section start); moves p. A depth below 0 is a run-time error.
  Next Jump(int& p, const Timeline& timeline);

  int16_t Depth() const { return depth_; }
  int32_t ProblemLine() const { return problemLine_; }
  bool NotEnoughEndings() const { return notEnoughEndings_; }

 private:
  Next Problem(int32_t line, bool notEnoughEndings);

  std::array<RepeatFrame, kMaxRepeatDepth + 1> stack_{};
  int16_t depth_ = 0;
  int32_t problemLine_ = 0;
  bool notEnoughEndings_ = false;
};

}  // namespace player
