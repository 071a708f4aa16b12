#include "maps/Keyboard.h"

#include <cmath>

#include <QFont>
#include <QPainter>

#include "common/Rounding.h"

namespace maps {

namespace keyboard {

namespace {
constexpr double kPxPerUnitX = kPixelWidth / kScaleWidth;
constexpr double kPxPerUnitY = kPixelHeight / kScaleHeight;
constexpr int kMarkOffset[12] = {0, 3, 7, 10, 14, 21, 24, 28, 31, 35, 38, 42};
constexpr bool kBlack[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
constexpr int kWhiteKeyPx = 10;    // 7 units
constexpr int kWhiteKeyRows = 53;  // 22 units
constexpr int kBlackOffsetPx = 7;  // 5 units
constexpr int kBlackWidthPx = 6;   // 4 units
constexpr int kBlackRows = 36;     // 15 units

int Px(double units) { return static_cast<int>(std::lround(units * kPxPerUnitX)); }
int Py(double units) { return static_cast<int>(std::lround(units * kPxPerUnitY)); }
}  // namespace

QPointF PixelToUnits(QPointF pixel) { return {pixel.x() / kPxPerUnitX, pixel.y() / kPxPerUnitY}; }

bool IsBlackKey(int32_t Nr) { return kBlack[Nr % 12]; }

QRect MarkRect(int32_t Nr) {
  const int octave = Nr / 12;
  const double base = 49.0 * octave + kMarkOffset[Nr % 12];
  // Black keys: from (base + 2, 11), 1 across and 2 down; white keys: from (base + 1, 17), 2 by 3.
  const bool black = IsBlackKey(Nr);
  const double x = base + (black ? 2 : 1), y = black ? 11 : 17;
  const double w = black ? 1 : 2, h = black ? 2 : 3;
  return QRect(QPoint(Px(x), Py(y)), QPoint(Px(x + w), Py(y + h)));
}

}  // namespace keyboard

using namespace keyboard;

void MakePiano(PictureBox& pic) {
  QImage img(kPixelWidth, kPixelHeight, QImage::Format_RGB32);
  img.fill(QColor(0x50, 0x50, 0x50));  // the key bed under the keys
  QPainter p(&img);
  const int whiteKeys = static_cast<int>(tz::RoundHalfEven(128.0 / 12 * 7));  // 75
  for (int i = 0; i < whiteKeys; ++i) {
    const int x = kWhiteKeyPx * i;
    p.fillRect(x, 0, kWhiteKeyPx, kWhiteKeyRows, Qt::white);
    p.fillRect(x, 0, 1, kWhiteKeyRows, Qt::black);
    p.fillRect(x, 0, kWhiteKeyPx, 1, Qt::black);
    p.fillRect(x, kWhiteKeyRows - 1, kWhiteKeyPx, 1, Qt::black);
  }
  // Black keys follow C, D, F, G and A; none follows the last key, G of note 127.
  for (int i = 0; i < whiteKeys - 1; ++i) {
    const int m = i % 7;
    if (m == 0 || m == 1 || m == 3 || m == 4 || m == 5)
      p.fillRect(kBlackOffsetPx + kWhiteKeyPx * i, 0, kBlackWidthPx, kBlackRows, Qt::black);
  }
  p.fillRect(kPixelWidth - 1, 0, 1, kPixelHeight, Qt::black);
  QFont font("MS Sans Serif");
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  p.setFont(font);
  p.setPen(Qt::black);
  // "C" at (244, 17) units, moved the pixel or two that keeps it inside the key of note 60.
  p.drawText(QRect(QPoint(5 * 7 * kWhiteKeyPx + 2, Py(17)), QSize(10, 14)), Qt::AlignLeft | Qt::AlignTop, "C");
  p.end();
  pic.SetPicture(img, true);
}

int32_t KeyboardNoteAt(const QImage& keyboard, double X, double Y) {
  static constexpr int kBlackList[7] = {1, 3, 5, 6, 8, 10, 11};
  static constexpr int kWhiteList[7] = {0, 2, 4, 5, 7, 9, 11};
  if (X < 0 || Y < 0 || X >= kScaleWidth || Y >= kScaleHeight) return -1;
  // A hair of slack so that units computed from a pixel map back to that pixel, not the one
  // before it (pixel 7 taken to units and back is 6.999...).
  constexpr double kSlack = 1e-6;
  const QPoint px(static_cast<int>(std::floor(X * kPxPerUnitX + kSlack)),
                  static_cast<int>(std::floor(Y * kPxPerUnitY + kSlack)));
  const bool onBlack = Y < 17 && keyboard.valid(px) && (keyboard.pixel(px) & 0xFFFFFFu) == 0;
  int32_t note;
  if (onBlack) {
    // The octave comes from the same key index, so the outline between B and C gives that B.
    const int key = std::max(0, static_cast<int>(tz::RoundHalfEven(X - 4))) / 7;
    note = (key / 7) * 12 + kBlackList[key % 7];
  } else {
    const int key = static_cast<int>(tz::RoundHalfEven(X)) / 7;
    note = (static_cast<int>(tz::RoundHalfEven(X)) / 49) * 12 + kWhiteList[key % 7];
  }
  return note <= 127 ? note : -1;
}

void ShowKeyMark(PictureBox& pic, int32_t Nr, int32_t OnOff) {
  if (Nr < 0 || Nr > 127 || !pic.CanPaint()) return;
  const QRect r = MarkRect(Nr);
  {
    QPainter p(&pic.ScreenForPainting());
    if (OnOff != 0) p.fillRect(r, IsBlackKey(Nr) ? Qt::white : Qt::black);
    else  // the key as drawn, the "C" by middle C included
      p.drawImage(r.topLeft(), pic.Picture(), r);
  }
  pic.Changed();
}

}  // namespace maps
