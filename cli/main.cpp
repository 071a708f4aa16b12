// tarrovane_play: plays a .hds song from a terminal, or turns it into MIDI events or a .mid file.
#include <unistd.h>

#include <iostream>

#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "cli/HeapSetup.h"
#include "cli/StopSignal.h"
#include "midi/DefaultMidiSystem.h"

int main(int argc, char** argv) {
  cli::PrepareHeapForLongSongs();
  std::ios::sync_with_stdio(false);
  cli::StopSignal stop;
  cli::CliEnvironment env{std::cout, std::cerr, nullptr, &stop, nullptr};
  // A person at a terminal answers the song's questions; a script's input is not asked.
  if (isatty(STDIN_FILENO)) env.questionFd = STDIN_FILENO;
  env.makeSystem = [&env](tz::Clock&) {
    std::vector<std::string> skipped;
    auto system = midi::DefaultMidiSystem(env.synth, &skipped);
    // A missing module is a broken installation, unlike an API with no server running.
    for (const auto& line : skipped)
      if (line.rfind("RtMidi: ", 0) == 0) std::cerr << "tarrovane_play: " << line << '\n';
    return system;
  };
  // The last guard: an error nothing else caught is reported, never an abort.
  try {
    return cli::RunCli(std::vector<std::string>(argv + 1, argv + argc), env);
  } catch (const std::exception& e) {
    std::cerr << "Error: " << e.what() << '\n';
  }
  return cli::kExitStopped;
}
