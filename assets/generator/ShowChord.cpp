// Shows a chord on the four instrument displays in a window, as the main window would while a
// song plays, and saves the window as a picture: tz_show_chord ASSETS_FOLDER OUT.png [notes...]
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "app/PictureBoxView.h"
#include "common/ScriptedHost.h"
#include "maps/Animation.h"
#include "maps/InstrumentDisplays.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: tz_show_chord ASSETS_FOLDER OUT.png [NOTE...]\n");
    return 2;
  }
  QApplication app(argc, argv);
  const std::string assets = argv[1];
  const QString out = argv[2];
  std::vector<int> chord;
  for (int i = 3; i < argc; ++i) chord.push_back(std::atoi(argv[i]));
  if (chord.empty()) chord = {55, 62, 67, 71};  // G major: G3 D4 G4 B4

  tz::ScriptedHost host;
  maps::InstrumentDisplays d;
  maps::PrepareDisplays(d);
  maps::LoadStartupHDMap(d.Dulcimer, host, assets + "/15-14B.dlc");
  maps::LoadStartupFretMap(d.Fretboard, host, assets + "/Guitar.frt");
  for (const auto& shown : host.shown) std::fprintf(stderr, "message: %s\n", shown.text.c_str());

  QWidget window;
  window.setWindowTitle("Tarrovane_Note Zodido");
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new app::PictureBoxView(d.Dulcimer.dulcimerPicture, true));
  layout->addWidget(new app::PictureBoxView(d.Staff.staffPicture, true));
  layout->addWidget(new app::PictureBoxView(d.Fretboard.fretboardPicture, true));
  layout->addWidget(new app::PictureBoxView(d.keyboardPicture, true));
  window.show();

  QTimer::singleShot(200, [&] {
    for (int note : chord) {
      maps::ShowNote(d, note, 1);
      maps::ShowHammerIfShown(d, note, 1, -1);
    }
    QTimer::singleShot(300, [&] {
      const bool ok = window.grab().save(out);
      std::printf("%s %s\n", ok ? "wrote" : "FAILED", out.toStdString().c_str());
      if (!qEnvironmentVariableIsSet("TZ_KEEP_OPEN")) app.quit();
    });
  });
  return app.exec();
}
