#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel label("Tarrovane_Note Zodido");
  label.show();
  return app.exec();
}
