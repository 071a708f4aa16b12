#include "common/GuardedApplication.h"
#include "app/frmMidi.h"
#include "common/ProgramPaths.h"
#include "midi/DefaultMidiSystem.h"

// tarrovane_zudeva [SONG.hds]: a song named on the command line (as a file manager's "Open
// with" passes it) is loaded at once.
int main(int argc, char** argv) {
  tz::GuardedApplication app(argc, argv);
  frmMidi window;
  app.onUnhandled = [&window](const std::string& description) { window.ReportUnhandledError(description); };
  window.StartUp(tz::SettingsFilePath(), midi::DefaultMidiSystem());
  window.show();
  if (argc > 1) window.LoadSong(QString::fromLocal8Bit(argv[1]).toStdString());
  const int status = app.exec();
  app.onUnhandled = nullptr;
  return status;
}
