// A 15/14 hammered dulcimer seen from above, the player at the bottom: a trapezoid with a
// walnut frame, a spruce soundboard with two rosettes, 15 treble courses over the treble bridge
// (at 2/5 of each course) and 14 bass courses over the bass bridge (at 0.85), bridge markers on
// the courses 2, 5, 8, 11 and 14. The map strikes each note just beside its bridge.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>

#include <QPainter>
#include <QPainterPath>

#include "Art.h"

namespace art {

namespace {

constexpr int kWidth = 600, kHeight = 330;
constexpr double kBottomY = 305, kTopY = 25;
constexpr double kBottomLeft = 20, kBottomRight = 580;
constexpr double kTopLeft = 188, kTopRight = 412;  // the top edge is 0.4 of the bottom
constexpr double kRowSpacing = 18;
constexpr int kHammerW = 22, kHammerH = 34;
constexpr int kHeadInset = 6;  // the hammer's striking face is 6 pixels in from its corner

struct Course {
  int left, right, bass;
};  // note numbers; bass 0 where there is none
constexpr Course kRows[15] = {{63, 56, 0},  {64, 57, 50}, {66, 59, 52}, {68, 61, 54}, {69, 62, 55},
                              {71, 64, 57}, {73, 66, 59}, {74, 67, 60}, {76, 69, 62}, {78, 71, 64},
                              {79, 72, 65}, {81, 74, 67}, {83, 76, 69}, {84, 77, 70}, {86, 79, 72}};

bool Marked(int row) { return row % 3 == 2; }  // rows 2, 5, 8, 11, 14

double TrebleY(int row) { return kBottomY - 14 - (row - 1) * kRowSpacing; }
double BassY(int row) { return TrebleY(row) + kRowSpacing / 2; }
double EdgeLeft(double y) { return kBottomLeft + (kBottomY - y) / (kBottomY - kTopY) * (kTopLeft - kBottomLeft); }
double EdgeRight(double y) { return kBottomRight - (kBottomY - y) / (kBottomY - kTopY) * (kBottomRight - kTopRight); }
// Courses run between the hitch pins and the tuning pins, 12 pixels inside the frame's edge.
double PinLeft(double y) { return EdgeLeft(y) + 12; }
double PinRight(double y) { return EdgeRight(y) - 12; }
double TrebleBridgeX(double y) { return PinLeft(y) + 0.4 * (PinRight(y) - PinLeft(y)); }
double BassBridgeX(double y) { return PinLeft(y) + 0.85 * (PinRight(y) - PinLeft(y)); }

QPolygonF Outline(double inset) {
  const double k = (kTopLeft - kBottomLeft) / (kBottomY - kTopY);
  const double dx = inset * std::sqrt(1 + k * k);  // moves a slanted side by `inset` across it
  return QPolygonF({QPointF(kBottomLeft + dx + inset * k, kBottomY - inset),
                    QPointF(kBottomRight - dx - inset * k, kBottomY - inset),
                    QPointF(kTopRight - dx + inset * k, kTopY + inset),
                    QPointF(kTopLeft + dx - inset * k, kTopY + inset)});
}

void DrawBody(QPainter& p) {
  p.setPen(QPen(QColor(60, 35, 18), 1.5));
  p.setBrush(QColor(104, 62, 32));
  p.drawPolygon(Outline(0));
  p.setPen(QPen(QColor(150, 110, 70), 1));
  p.setBrush(QColor(226, 196, 146));
  const QPolygonF board = Outline(9);
  p.drawPolygon(board);
  // Spruce grain runs along the strings.
  p.save();
  QPainterPath clip;
  clip.addPolygon(board);
  p.setClipPath(clip);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> off(-1.2, 1.2);
  for (double y = kTopY + 10; y < kBottomY - 8; y += 3.5) {
    p.setPen(QPen(QColor(210, 178, 128, 110), 0.7));
    QPainterPath grain;
    grain.moveTo(0, y + off(rng));
    for (int x = 40; x <= kWidth; x += 40) grain.lineTo(x, y + off(rng));
    p.drawPath(grain);
  }
  p.restore();
}

void DrawRosette(QPainter& p, QPointF c, double r) {
  p.setPen(QPen(QColor(90, 55, 25), 2));
  p.setBrush(QColor(40, 25, 12));
  p.drawEllipse(c, r, r);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(170, 120, 60), 1.5));
  p.drawEllipse(c, r + 4, r + 4);
  p.setPen(QPen(QColor(230, 210, 170), 1.2));
  for (int i = 0; i < 12; ++i) {  // the carved star of the rosette
    const double a = i * M_PI / 6;
    p.drawLine(c, c + QPointF(std::cos(a) * (r - 2), std::sin(a) * (r - 2)));
  }
  p.drawEllipse(c, r * 0.45, r * 0.45);
}

void DrawCourse(QPainter& p, double y, QColor colour, double width) {
  p.setPen(QPen(colour, width));
  for (double dy : {-1.2, 1.2}) p.drawLine(QPointF(PinLeft(y), y + dy), QPointF(PinRight(y), y + dy));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(190, 190, 195));
  p.drawEllipse(QPointF(PinLeft(y) - 2, y), 2.2, 2.2);  // hitch pin
  p.setBrush(QColor(70, 70, 75));
  p.drawEllipse(QPointF(PinRight(y) + 3, y), 3.0, 3.0);  // tuning pin
}

void DrawBridge(QPainter& p, double (*x)(double), double yTop, double yBottom) {
  QPainterPath bridge;
  bridge.moveTo(x(yTop) - 3.5, yTop);
  bridge.lineTo(x(yTop) + 3.5, yTop);
  bridge.lineTo(x(yBottom) + 3.5, yBottom);
  bridge.lineTo(x(yBottom) - 3.5, yBottom);
  bridge.closeSubpath();
  p.setPen(QPen(QColor(50, 28, 12), 1));
  p.setBrush(QColor(120, 72, 36));
  p.drawPath(bridge);
}

// A course that rests on its bridge: the saddle, the marker and the strings over them.
void DrawOnBridge(QPainter& p, double x, double y, bool marked, QColor colour, double width) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(235, 225, 200));
  p.drawRect(QRectF(x - 1.2, y - 3, 2.4, 6));
  if (marked) {
    p.setBrush(QColor(250, 250, 245));
    p.setPen(QPen(QColor(40, 40, 40), 0.8));
    p.drawEllipse(QPointF(x, y), 3.6, 3.6);
  }
  p.setPen(QPen(colour, width));
  for (double dy : {-1.2, 1.2}) p.drawLine(QPointF(x - 6, y + dy), QPointF(x + 6, y + dy));
}

QImage DrawDulcimer() {
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  img.fill(QColor(236, 233, 226));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  DrawBody(p);
  DrawRosette(p, QPointF(TrebleBridgeX(170) - 70, 170), 15);
  DrawRosette(p, QPointF(TrebleBridgeX(170) + 95, 170), 18);
  const QColor steel(112, 112, 124), bronze(140, 92, 36);
  for (int row = 1; row <= 15; ++row) {
    DrawCourse(p, TrebleY(row), steel, 0.9);
    if (kRows[row - 1].bass) DrawCourse(p, BassY(row), bronze, 1.2);
  }
  DrawBridge(p, TrebleBridgeX, TrebleY(15) - 8, TrebleY(1) + 8);
  DrawBridge(p, BassBridgeX, BassY(15) - 8, BassY(2) + 8);
  for (int row = 1; row <= 15; ++row) {
    DrawOnBridge(p, TrebleBridgeX(TrebleY(row)), TrebleY(row), Marked(row), steel, 0.9);
    if (kRows[row - 1].bass) DrawOnBridge(p, BassBridgeX(BassY(row)), BassY(row), Marked(row), bronze, 1.2);
  }
  return img;
}

// A hammer seen from above: a leather-faced head at the top corner, a cane shaft to the hand.
QImage DrawHammer(bool right) {
  QImage img(kHammerW, kHammerH, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF head(right ? kHeadInset : kHammerW - kHeadInset, kHeadInset);
  const QPointF grip(right ? kHammerW - 3 : 3, kHammerH - 2);
  QPainterPath shaft;
  shaft.moveTo(head);
  shaft.quadTo(QPointF((head.x() + grip.x()) / 2 + (right ? 4 : -4), head.y() + 16), grip);
  p.setPen(QPen(QColor(60, 35, 15), 3.2, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(shaft);
  p.setPen(QPen(QColor(185, 140, 80), 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(shaft);
  p.setPen(QPen(QColor(40, 20, 10), 1));
  p.setBrush(right ? QColor(40, 90, 190) : QColor(190, 50, 40));  // the hands told apart by colour
  p.drawEllipse(head, 5.5, 4.5);
  p.setBrush(QColor(245, 232, 200));
  p.drawEllipse(head, 2.4, 2.0);  // the leather face
  return img;
}

std::string Spot(const char* xKey, int x, int y) {
  return std::string(xKey) + std::to_string(x) + "\r\nTop=" + std::to_string(y) +
         "\r\nBottom=" + std::to_string(y + kHammerH) + "\r\n";
}

std::string NoteComment(int note) {
  static const char* const kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "Bb", "B"};
  return "; " + std::string(kNames[note % 12]) + std::to_string(note / 12 - 1) + " (" + std::to_string(note) + ")\r\n";
}

std::string BassKeyName(int note) { return note == 70 ? "Bb" : KeyName(note); }

std::string DulcimerMapText() {
  std::string t;
  t += "; 15/14 hammered dulcimer in standard fifth tuning, row 1 nearest the player\r\n";
  t += "[Pictures]\r\nDULCIMER=HD15-14B.png\r\nLEFTHAMMER=LeftHammer.png\r\nRIGHTHAMMER=RightHammer.png\r\n\r\n";
  t += "[BRIDGES]\r\n1=Treble Left\r\n2=Treble Right\r\n3=Bass Left\r\n\r\n";
  // Left-hand spots give the hammer's right edge (Right=), right-hand spots its left edge.
  t += "[Treble Left]\r\n";
  for (int row = 1; row <= 15; ++row) {
    const double y = TrebleY(row);
    const int sx = static_cast<int>(std::lround(TrebleBridgeX(y) - 13));
    t += NoteComment(kRows[row - 1].left) + Spot("Right=", sx + kHeadInset, static_cast<int>(y) - kHeadInset) +
         "Key=" + KeyName(kRows[row - 1].left) + "\r\n";
  }
  t += "\r\n[Treble Right]\r\n";
  for (int row = 1; row <= 15; ++row) {
    const double y = TrebleY(row);
    const int sx = static_cast<int>(std::lround(TrebleBridgeX(y) + 13));
    t += NoteComment(kRows[row - 1].right) + Spot("Left=", sx - kHeadInset, static_cast<int>(y) - kHeadInset) +
         "Key=" + KeyName(kRows[row - 1].right) + "\r\n";
  }
  t += "\r\n[Bass Left]\r\n";
  for (int row = 2; row <= 15; ++row) {
    const double y = BassY(row);
    const int sx = static_cast<int>(std::lround(BassBridgeX(y) - 13));
    t += NoteComment(kRows[row - 1].bass) + Spot("Right=", sx + kHeadInset, static_cast<int>(y) - kHeadInset) +
         "Key=" + BassKeyName(kRows[row - 1].bass) + "\r\n";
  }
  return t;
}

}  // namespace

void WriteDulcimer(const std::string& folder) {
  SavePng(DrawDulcimer(), folder + "/HD15-14B.png");
  SavePng(DrawHammer(false), folder + "/LeftHammer.png");
  SavePng(DrawHammer(true), folder + "/RightHammer.png");
  std::ofstream(folder + "/15-14B.dlc", std::ios::binary) << DulcimerMapText();
  std::printf("wrote %s/15-14B.dlc\n", folder.c_str());
}

}  // namespace art
