#include <QApplication>

#include "app/frmMidi.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  frmMidi window;
  window.show();
  return app.exec();
}
