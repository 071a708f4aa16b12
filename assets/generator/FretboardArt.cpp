// A guitar neck seen by the player, nut at the left, the high E string on top: a rosewood board
// with 19 nickel frets at their true places for the scale length, pearl inlays at frets 3, 5, 7,
// 9, 12 (two), 15, 17 and 19, plain treble strings and wound bass strings. The map stops each
// note just behind its fret; an open string is shown left of the nut.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>

#include <QPainter>
#include <QPainterPath>

#include "Art.h"

namespace art {

namespace {

constexpr int kWidth = 760, kHeight = 128;
constexpr double kNutX = 36, kLastFretX = 742;
constexpr int kFrets = 19;
constexpr double kScale = (kLastFretX - kNutX) / 0.66629;  // fret 19 at 1 - 2^(-19/12) of the scale
constexpr int kFingerSize = 16;
constexpr int kOpen[6] = {64, 59, 55, 50, 45, 40};  // top string first: E4 B3 G3 D3 A2 E2
constexpr const char* kStringNames[6] = {"E4", "B3", "G3", "D3", "A2", "E2"};

double FretX(int n) { return kNutX + kScale * (1 - std::pow(2.0, -n / 12.0)); }
double StringY(int s) { return 14 + 20 * s; }
// Just behind fret n, a third of the way back toward fret n - 1; open strings left of the nut.
double StopX(int n) { return n == 0 ? kNutX - 17 : FretX(n) - 0.33 * (FretX(n) - FretX(n - 1)); }

void DrawBoard(QPainter& p) {
  p.fillRect(0, 0, kWidth, kHeight, QColor(236, 233, 226));
  p.fillRect(QRectF(0, 2, kNutX, kHeight - 4), QColor(46, 30, 20));  // the headstock's end
  p.fillRect(QRectF(kNutX, 3, kWidth - kNutX, kHeight - 6), QColor(78, 46, 28));
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> off(-0.8, 0.8);
  for (double y = 5; y < kHeight - 4; y += 2.6) {
    p.setPen(QPen(QColor(64, 36, 22, 160), 0.7));
    QPainterPath grain;
    grain.moveTo(kNutX, y);
    for (int x = 80; x <= kWidth; x += 45) grain.lineTo(x, y + off(rng));
    p.drawPath(grain);
  }
  p.setPen(QPen(QColor(30, 18, 10), 1));
  p.drawLine(QPointF(kNutX, 3), QPointF(kWidth, 3));
  p.drawLine(QPointF(kNutX, kHeight - 3), QPointF(kWidth, kHeight - 3));
}

void DrawInlays(QPainter& p) {
  p.setPen(QPen(QColor(150, 150, 140), 0.8));
  p.setBrush(QColor(238, 236, 225));
  const double mid = (StringY(2) + StringY(3)) / 2;
  for (int n : {3, 5, 7, 9, 15, 17, 19}) p.drawEllipse(QPointF((FretX(n) + FretX(n - 1)) / 2, mid), 5, 5);
  const double x12 = (FretX(12) + FretX(11)) / 2;
  p.drawEllipse(QPointF(x12, (StringY(1) + StringY(2)) / 2), 5, 5);
  p.drawEllipse(QPointF(x12, (StringY(3) + StringY(4)) / 2), 5, 5);
}

void DrawFrets(QPainter& p) {
  p.fillRect(QRectF(kNutX - 5, 2, 6, kHeight - 4), QColor(238, 232, 210));  // the bone nut
  for (int n = 1; n <= kFrets; ++n) {
    p.fillRect(QRectF(FretX(n) - 1.5, 3, 3, kHeight - 6), QColor(120, 120, 125));
    p.fillRect(QRectF(FretX(n) - 0.6, 3, 1.2, kHeight - 6), QColor(225, 225, 230));
  }
  QFont font("DejaVu Sans");
  font.setPixelSize(8);
  p.setFont(font);
  p.setPen(QColor(235, 220, 190));
  for (int n : {3, 5, 7, 9, 12, 15, 17, 19})
    p.drawText(QRectF(FretX(n - 1), kHeight - 12, FretX(n) - FretX(n - 1), 10), Qt::AlignCenter, QString::number(n));
}

void DrawStrings(QPainter& p) {
  const double widths[6] = {1.0, 1.3, 1.6, 2.0, 2.4, 2.8};
  for (int s = 0; s < 6; ++s) {
    const bool wound = s >= 3;
    p.setPen(QPen(wound ? QColor(190, 150, 85) : QColor(225, 225, 232), widths[s]));
    p.drawLine(QPointF(4, StringY(s)), QPointF(kWidth, StringY(s)));
    if (wound) {  // the winding shows as fine ridges
      p.setPen(QPen(QColor(120, 90, 45), 0.5));
      for (double x = 6; x < kWidth; x += 2.2)
        p.drawLine(QPointF(x, StringY(s) - widths[s] / 2), QPointF(x + 0.8, StringY(s) + widths[s] / 2));
    }
  }
  QFont font("DejaVu Sans");
  font.setPixelSize(8);
  p.setFont(font);
  p.setPen(QColor(230, 220, 200));
  for (int s = 0; s < 6; ++s) p.drawText(QPointF(2, StringY(s) - 3), kStringNames[s]);
}

QImage DrawFretboard() {
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  DrawBoard(p);
  DrawInlays(p);
  DrawFrets(p);
  DrawStrings(p);
  return img;
}

// A fingertip pressing a string, seen from above: skin with its nail toward the player's hand.
QImage DrawFinger() {
  QImage img(kFingerSize, kFingerSize, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(120, 60, 40), 1));
  p.setBrush(QColor(238, 176, 140, 235));
  p.drawEllipse(QRectF(1, 1, kFingerSize - 2, kFingerSize - 2));
  p.setPen(QPen(QColor(200, 140, 120), 0.8));
  p.setBrush(QColor(250, 215, 205));
  p.drawRoundedRect(QRectF(4, 2.5, 8, 6), 3, 3);  // the nail
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 40, 40));
  p.drawEllipse(QPointF(kFingerSize / 2.0, kFingerSize / 2.0 + 2), 2, 2);  // where it stops the string
  return img;
}

std::string FretMapText() {
  static const char* const kOrdinals[6] = {"1st", "2nd", "3rd", "4th", "5th", "6th"};
  std::string t = "; Guitar in standard tuning, frets 0 to 19; the top string is the high E\r\n";
  t += "[Pictures]\r\nFRETBOARD=Guitar.png\r\nLEFTFINGER=LeftFinger.png\r\n\r\n";
  for (int s = 0; s < 6; ++s) {
    t += s == 0 ? "[TOP STRING] 1st string, E4\r\n"
                : "\r\n[" + std::string(kOrdinals[s]) + " string] " + kStringNames[s] + "\r\n";
    for (int n = 0; n <= kFrets; ++n) {
      const int left = static_cast<int>(std::lround(StopX(n) - kFingerSize / 2.0));
      const int top = static_cast<int>(std::lround(StringY(s) - kFingerSize / 2.0 - 2));
      t += "; fret " + std::to_string(n) + "\r\nLeft=" + std::to_string(left) + "\r\nTop=" + std::to_string(top) +
           "\r\nKey=" + KeyName(kOpen[s] + n) + "\r\n";
    }
  }
  return t;
}

}  // namespace

void WriteFretboard(const std::string& folder) {
  SavePng(DrawFretboard(), folder + "/Guitar.png");
  SavePng(DrawFinger(), folder + "/LeftFinger.png");
  std::ofstream(folder + "/Guitar.frt", std::ios::binary) << FretMapText();
  std::printf("wrote %s/Guitar.frt\n", folder.c_str());
}

}  // namespace art
