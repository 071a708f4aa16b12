#pragma once
// Where the program finds its data and keeps its settings.
#include <string>

namespace tz {

// The folder of the running executable (no trailing separator).
std::string ProgramFolder();
// A data file (default maps, Music/, Midi_ReadMe.htm): the program folder first, then the
// installed data folder. Returns the program-folder path when neither has it.
std::string DataPath(const std::string& name);
// Application.ini: in the program folder when it is writable, else in the per-user config folder.
std::string SettingsFilePath();

}  // namespace tz
