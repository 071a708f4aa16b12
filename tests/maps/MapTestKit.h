#pragma once
// Small helpers for the map tests: a scratch folder, map files written with CR LF lines, and
// plain pictures of one colour.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <QColor>
#include <QImage>

namespace maptest {

class ScratchFolder {
 public:
  ScratchFolder() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("tz_maps_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

  // Writes the lines joined with CR LF (or with `eol`).
  std::string WriteLines(const std::string& name, const std::vector<std::string>& lines,
                         const std::string& eol = "\r\n") const {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() ? eol : "");
    std::ofstream(File(name), std::ios::binary) << text;
    return File(name);
  }

  std::string WritePicture(const std::string& name, int w, int h, QColor colour) const {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    img.save(QString::fromStdString(File(name)));
    return File(name);
  }

 private:
  std::filesystem::path path_;
};

inline QRgb Rgb(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFFu; }

}  // namespace maptest
