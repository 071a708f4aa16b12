#pragma once
// The small song commands of the main window: song information and opening a file in the
// program the desktop associates with it.
#include <string>

#include "common/Host.h"
#include "song/SongTypes.h"

namespace app {

// The text of the song information box; empty when no song is loaded.
std::string SongInformationText(const song::SongHeader& header);
void ShowSongInformation(tz::Host& host, const song::SongHeader& header);

// Opens `path` with the desktop's default program; when there is none, offers the desktop's
// chooser of programs; when nothing can open it shows "Error: There was a problem opening " and
// the path. Returns at once: the outcome comes through the event loop.
void OpenWithDefaultProgram(tz::Host& host, const std::string& path);

}  // namespace app
