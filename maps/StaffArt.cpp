#include "maps/StaffArt.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace maps {

namespace {

constexpr int kTrebleTop = 28;  // F5; the lines are 7 pixels apart down to E4 at 56
constexpr int kBassTop = 106;   // A3, down to G2 at 134
constexpr int kLineSpacing = 7;
constexpr int kStaffLeft = 2;
constexpr int kStaffRight = 498;

void DrawStaffLines(QPainter& p, int top) {
  for (int i = 0; i < 5; ++i)
    p.fillRect(kStaffLeft, top + i * kLineSpacing, kStaffRight - kStaffLeft + 1, 1, Qt::black);
}

void DrawTrebleClef(QPainter& p) {
  // The G clef curls round the G4 line (y 49) and reaches above and below the staff.
  QPainterPath path;
  path.moveTo(20, 66);
  path.cubicTo(14, 68, 12, 62, 17, 60);
  path.cubicTo(21, 58, 22, 64, 18, 65);
  path.moveTo(20, 66);
  path.cubicTo(22, 50, 18, 30, 21, 20);
  path.cubicTo(23, 12, 29, 16, 26, 24);
  path.cubicTo(23, 32, 8, 38, 9, 49);
  path.cubicTo(10, 58, 27, 59, 28, 50);
  path.cubicTo(29, 42, 16, 40, 15, 48);
  path.cubicTo(15, 52, 19, 54, 21, 52);
  p.setPen(QPen(Qt::black, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

void DrawBassClef(QPainter& p) {
  // The F clef starts on the F3 line (y 113) with its two dots around that line.
  QPainterPath path;
  path.moveTo(10, 113);
  path.cubicTo(8, 106, 20, 103, 24, 110);
  path.cubicTo(28, 118, 20, 128, 9, 133);
  p.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawEllipse(QPointF(11, 113), 2.4, 2.4);
  p.drawEllipse(QPointF(29, 109.5), 1.5, 1.5);
  p.drawEllipse(QPointF(29, 116.5), 1.5, 1.5);
}

// Short ledger lines through the heads of C2 and C#2, E2 and middle C; the note images bring
// the ledger lines above and between.
void DrawLedgers(QPainter& p) {
  p.fillRect(37, 148, 34, 1, Qt::black);   // C2, C#2 at x 40, 58
  p.fillRect(109, 141, 16, 1, Qt::black);  // E2 at x 112
  p.fillRect(37, 63, 34, 1, Qt::black);    // C4, C#4 at x 40, 58
}

void DrawOctaveLabels(QPainter& p) {
  QFont font("DejaVu Sans");
  font.setPixelSize(8);
  p.setFont(font);
  p.setPen(QColor(110, 110, 110));
  p.drawText(QPoint(38, 161), "C2");
  p.drawText(QPoint(254, 150), "C3");
  p.drawText(QPoint(38, 77), "C4");
  p.drawText(QPoint(254, 73), "C5");
  p.drawText(QPoint(484, 17), "C6");
}

}  // namespace

QImage DrawStaffChart() {
  QImage img(kStaffChartWidth, kStaffChartHeight, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  DrawStaffLines(p, kTrebleTop);
  DrawStaffLines(p, kBassTop);
  // The system's left line and the final double bar join the two staves.
  p.fillRect(kStaffLeft, kTrebleTop, 1, kBassTop + 4 * kLineSpacing - kTrebleTop + 1, Qt::black);
  p.fillRect(kStaffRight - 4, kTrebleTop, 1, 4 * kLineSpacing + 1, Qt::black);
  p.fillRect(kStaffRight - 1, kTrebleTop, 2, 4 * kLineSpacing + 1, Qt::black);
  p.fillRect(kStaffRight - 4, kBassTop, 1, 4 * kLineSpacing + 1, Qt::black);
  p.fillRect(kStaffRight - 1, kBassTop, 2, 4 * kLineSpacing + 1, Qt::black);
  DrawLedgers(p);
  p.setRenderHint(QPainter::Antialiasing);
  DrawTrebleClef(p);
  DrawBassClef(p);
  p.setRenderHint(QPainter::Antialiasing, false);
  DrawOctaveLabels(p);
  return img;
}

namespace {

// The black note of one stem direction, grey at its anti-aliased edges.
QImage DrawNoteShape(bool stemUp) {
  QImage img(kNoteImageWidth, kNoteImageHeight, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  const QPointF head(4.6, stemUp ? 14.0 : 2.5);
  p.save();
  p.translate(head);
  p.rotate(-22);
  p.drawEllipse(QPointF(0, 0), 4.2, 2.9);
  p.restore();
  if (stemUp) p.fillRect(QRectF(7.6, 0, 1.2, 14), Qt::black);
  else p.fillRect(QRectF(0.6, 2.5, 1.2, 14.5), Qt::black);
  return img;
}

// The sounding look: light cyan where the note is black. Each edge pixel is chosen so that
// NOT of it shares no bit with the grey of the black note there; merge paint and then source
// AND with the black note give back exactly what was there.
QImage ToCyan(const QImage& shape) {
  QImage img = shape;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const int v = qRed(img.pixel(x, y));
      img.setPixel(x, y, qRgb(255 - (0xF8 & ~v), 255, 255));
    }
  return img;
}

QImage WithRows(QImage img, std::initializer_list<int> rows) {
  for (int row : rows)  // rows counted from 1 at the top
    for (int x = 0; x < img.width(); ++x) img.setPixel(x, row - 1, qRgb(0, 0, 0));
  return img;
}

}  // namespace

QImage DrawNoteImage(int i) {
  QImage up = DrawNoteShape(true);  // not const: returned by move
  QImage down = DrawNoteShape(false);
  switch (i) {
    case 0: return up;
    case 1: return ToCyan(up);
    case 2: return WithRows(up, {1, 8});
    case 3: return WithRows(up, {5, 12});
    case 4: return WithRows(down, {3, 10, 17});
    case 5: return ToCyan(down);
    case 6: return WithRows(down, {6, 13});
    default: return {};
  }
}

std::array<QImage, 7> DrawNoteImages() {
  std::array<QImage, 7> images;
  for (int i = 0; i < 7; ++i) images[i] = DrawNoteImage(i);
  return images;
}

}  // namespace maps
