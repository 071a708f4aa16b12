#pragma once
// How the terminal player's heap is set up before it reads a song.

namespace cli {

// A long song (a big MIDI file becomes tens of thousands of lines) fills megabytes of small
// objects and vectors that grow by doubling. Kept on one heap grown in large steps and backed by
// huge pages where the system offers them, they cost a few page faults instead of thousands, and
// memory freed midway is reused instead of handed back and faulted in again. Only a hint: where
// the calls do nothing, the program works as before.
void PrepareHeapForLongSongs();

}  // namespace cli
