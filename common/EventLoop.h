#pragma once
// Letting the application's events run while the program waits, without a window.

namespace tz {

// Runs the event loop for up to maxMs, sleeping in the system until an event or the time arrives;
// with maxMs <= 0 it only runs the events already pending.
void RunEventLoopFor(int maxMs);

}  // namespace tz
