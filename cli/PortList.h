#pragma once
// The device lists as the device dialog shows them, for --list-ports and --port.
#include <optional>
#include <ostream>
#include <string>

namespace midi { class MidiSystem; }

namespace cli {

// The name of the output list's last entry, the system's default output.
std::string MapperEntryName(midi::MidiSystem& system);

// "in\t0\tNAME" lines, then "out\t0\tNAME" lines with the default output's entry last.
void PrintPorts(midi::MidiSystem& system, std::ostream& out);

// The device id of the first output whose listed name contains `part` (exact letter case);
// kMidiMapper when that is the default output's entry; nullopt when none matches.
std::optional<int> FindOutputPort(midi::MidiSystem& system, const std::string& part);

}  // namespace cli
