#include "maps/InstrumentDisplays.h"

#include <filesystem>

#include <QImageReader>
#include <QPainter>

#include "common/ProgramPaths.h"
#include "maps/Animation.h"
#include "maps/Keyboard.h"
#include "maps/MapFile.h"
#include "maps/StaffArt.h"

namespace maps {

namespace {

QImage DataPicture(const std::string& name, const QImage& fallback, QSize size) {
  QImageReader reader(QString::fromStdString(tz::DataPath(name)));
  const QImage image = reader.read();
  return (!image.isNull() && image.size() == size) ? image : fallback;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(ToPath(path), ec);
}

// A picture box with no map shows its prompt on a plain background of its designed size.
QImage PromptPicture(QSize size, QPoint at, const char* text) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(QColor(0xF0, 0xF0, 0xF0));
  QPainter p(&img);
  QFont font("MS Sans Serif");
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(13);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(QRect(at, QSize(size.width() - at.x(), 20)), Qt::AlignLeft | Qt::AlignTop, text);
  return img;
}

}  // namespace

void PrepareDisplays(InstrumentDisplays& d) {
  MakePiano(d.keyboardPicture);
  const QImage chart =
      DataPicture("pictures/StaffChart.png", DrawStaffChart(), QSize(kStaffChartWidth, kStaffChartHeight));
  std::array<QImage, 7> notes;
  for (int i = 0; i < 7; ++i)
    notes[i] = DataPicture("pictures/StaffNote" + std::to_string(i) + ".png", DrawNoteImage(i),
                           QSize(kNoteImageWidth, kNoteImageHeight));
  PrepareStaff(d.Staff, chart, notes);
}

void ShowNote(InstrumentDisplays& d, int32_t Nr, int32_t OnOff) {
  ShowKeyMark(d.keyboardPicture, Nr, OnOff);
  ShowStaffNote(d.Staff, Nr, OnOff);
  PictureBox& fret = d.Fretboard.fretboardPicture;
  if (fret.HoldsPicture() && fret.Visible()) ShowFinger(d.Fretboard, Nr, OnOff);
}

void ShowHammerIfShown(InstrumentDisplays& d, int32_t Nr, int32_t OnOff, int16_t Bridge) {
  PictureBox& hd = d.Dulcimer.dulcimerPicture;
  if (hd.HoldsPicture() && hd.Visible()) ShowHammer(d.Dulcimer, Nr, OnOff, Bridge);
}

void LoadStartupFretMap(FretboardMap& map, tz::Host& host, const std::string& settingsPath) {
  const std::string path = settingsPath.empty() ? tz::DataPath("Guitar.frt") : settingsPath;
  if (FileExists(path)) {
    map.FretMapPath = path;
    LoadFretMap(map, host);
  } else {
    map.fretboardPicture.SetPicture(PromptPicture(QSize(761, 129), QPoint(280, 60), kFretPromptText), false);
  }
}

void LoadStartupHDMap(DulcimerMap& map, tz::Host& host, const std::string& settingsPath) {
  const std::string path = settingsPath.empty() ? tz::DataPath("15-14B.dlc") : settingsPath;
  if (FileExists(path)) {
    map.HDMapPath = path;
    LoadHDMap(map, host);
  } else {
    map.dulcimerPicture.SetPicture(PromptPicture(QSize(490, 291), QPoint(50, 145), kHDPromptText), false);
  }
}

}  // namespace maps
