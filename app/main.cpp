#include <QIcon>
#include <iostream>
#include <string_view>

#include "app/CommandLineInfo.h"
#include "app/GuardedApplication.h"
#include "app/MainWindow.h"
#include "common/ProgramInfo.h"
#include "common/ProgramPaths.h"
#include "midi/DefaultMidiSystem.h"
#include "midi/Settings.h"

// tarrovane_zudeva [SONG.hds | TUNE.abc | FILE.mid]: a file named on the command line (as a
// file manager's "Open with" or a double-click passes it) is loaded or imported at once.
int main(int argc, char** argv) {
  // Before the application object, which needs a display.
  if (const auto status = app::AnswerInfoOptions(argc, argv, std::cout)) return *status;
  tz::GuardedApplication app(argc, argv);
  // The desktop entry and icon an installed program is known by (the window list, Wayland).
  QGuiApplication::setDesktopFileName(tz::kDesktopAppId);
  QApplication::setWindowIcon(QIcon::fromTheme(tz::kDesktopAppId));
  MainWindow window;
  app.onUnhandled = [&window](const std::string& description) { window.ReportUnhandledError(description); };
  std::vector<std::string> skipped;
  midi::SynthOptions synth;
  midi::ReadSynthSettings(tz::SettingsFilePath(), synth);
  synth.verbose = app::VerboseOption(argc, argv);
  auto system = midi::DefaultMidiSystem(synth, &skipped);
  // A missing module is a broken installation, unlike an API with no server running.
  for (const auto& line : skipped)
    if (line.rfind("RtMidi: ", 0) == 0) std::fprintf(stderr, "tarrovane_zudeva: %s\n", line.c_str());
  window.StartUp(tz::SettingsFilePath(), std::move(system));
  window.show();
  // "--" lets a song whose name begins with "-" be named.
  int songArg = argc > 1 && std::string_view(argv[1]) == app::kVerbose ? 2 : 1;
  if (argc > songArg + 1 && std::string_view(argv[songArg]) == "--") ++songArg;
  if (argc > songArg) window.OpenWhenStarted(QString::fromLocal8Bit(argv[songArg]).toStdString());
  const int status = app.exec();
  app.onUnhandled = nullptr;
  return status;
}
