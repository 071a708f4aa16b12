#include <QApplication>

#include "app/frmMidi.h"
#include "common/ProgramPaths.h"
#include "midi/DefaultMidiSystem.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  frmMidi window;
  window.StartUp(tz::SettingsFilePath(), midi::DefaultMidiSystem());
  window.show();
  return app.exec();
}
