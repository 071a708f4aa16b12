// Draws every picture the program ships and writes the default maps that fit them.
#include <cstdio>
#include <filesystem>

#include <QGuiApplication>

#include "Art.h"
#include "maps/StaffArt.h"

namespace art {

std::string KeyName(int note) {
  static const char* const kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  const int marks = note / 12 - 1 - 4;
  return std::string(kNames[note % 12]) + std::string(marks > 0 ? marks : -marks, marks > 0 ? '+' : '-');
}

bool SavePng(const QImage& image, const std::string& path) {
  const bool ok = image.save(QString::fromStdString(path), "PNG");
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
  return ok;
}

}  // namespace art

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tz_make_assets ASSETS_FOLDER\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const std::string folder = argv[1];
  std::filesystem::create_directories(folder + "/pictures");
  art::WriteDulcimer(folder);
  art::WriteFretboard(folder);
  art::SavePng(maps::DrawStaffChart(), folder + "/pictures/StaffChart.png");
  for (int i = 0; i < 7; ++i)
    art::SavePng(maps::DrawNoteImage(i), folder + "/pictures/StaffNote" + std::to_string(i) + ".png");
  return 0;
}
