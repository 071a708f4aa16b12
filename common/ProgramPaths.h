#pragma once
// Where the program finds its data and keeps its settings.
#include <string>

namespace tz {

// The folder of the running executable (no trailing separator).
std::string ProgramFolder();
// The data folder of an installed program: <exe>/../share/tarrovane-zudeva.
std::string InstalledDataFolder();
// A data file (default maps, Music/, Midi_ReadMe.htm): the program folder first, then the
// installed data folder. Returns the program-folder path when neither has it.
std::string DataPath(const std::string& name);
// The folder of the run-time modules of an installed program: <exe>/../<libdir>/tarrovane-zudeva.
// A build keeps them in the program folder.
std::string InstalledModuleFolder();
// Application.ini: in the program folder when the program runs from a writable folder of its
// own (a build or an unpacked copy); an installed program, whose data lives in the installed
// data folder, keeps it in the per-user config folder.
std::string SettingsFilePath();
// The per-user config folder: $XDG_CONFIG_HOME/tarrovane_zudeva, else ~/.config/tarrovane_zudeva.
std::string UserConfigFolder();

}  // namespace tz
