#include "player/RepeatJumps.h"

#include "player/RunTimeError.h"

namespace player {

void RepeatJumps::Open(int p, const TimelineEvent& E) {
  if (depth_ + 1 > kMaxRepeatDepth) throw RunTimeError(kSubscriptOutOfRange);
  ++depth_;
  stack_[static_cast<size_t>(depth_)] = RepeatFrame{p + 1, E.Details().RepeatCount, 0, E.Details().EndingGroup, 0, 1};
}

RepeatJumps::Next RepeatJumps::Problem(int32_t line, bool notEnoughEndings) {
  problemLine_ = line;
  notEnoughEndings_ = notEnoughEndings;
  return Next::Problem;
}

RepeatJumps::Next RepeatJumps::Jump(int& p, const Timeline& timeline) {
  if (depth_ < 0) throw RunTimeError(kSubscriptOutOfRange);
  const TimelineEvent& E = timeline.at(p);
  RepeatFrame& F = stack_[static_cast<size_t>(depth_)];
  // A plain note has no ending or repeat mark: nothing to jump for.
  if (!E.HasDetails() && F.Pass >= 0) return Next::Play;
  const EventDetails& D = E.Details();
  if ((F.Pass != 0 && D.Ending > F.Pass) || D.RepeatEnd == -1) {
    // The end of a pass.
    if (depth_ == 0) return Problem(E.Line, false);
    if (F.Pass == 0) F.Pass = 1;
    ++F.Pass;
    if (D.RepeatEnd == -1) {
      // A body that never waits would replay in no time: its passes are over at once.
      if (F.Pass > F.RepeatCount || !timeline.WaitsBetween(F.StartIndex, p)) {
        --depth_;
        return Next::Wait;
      }
      F.RepeatEndIndex = p;
      p = F.StartIndex - 1;  // the new cycle's next entry is the section's first
      return Next::Cycle;
    }
    p = F.StartIndex;
    return Next::Again;
  }
  if (D.Ending != 1) return Next::Play;
  // The first alternate ending leads to the ending of this pass.
  const int remembered = p;
  p = timeline.EndingStart(F.EndingGroup, F.NextEnding);
  if (p == 0) {
    if (F.RepeatEndIndex == 0) return Problem(timeline.at(remembered).Line, false);
    return Problem(timeline.at(F.RepeatEndIndex).Line, true);
  }
  ++F.NextEnding;
  if (F.Pass != 0) {
    if (F.RepeatEndIndex != 0 && p > F.RepeatEndIndex) --depth_;
    return Next::Again;
  }
  F.Pass = 1;
  return Next::PlayHere;
}

}  // namespace player
