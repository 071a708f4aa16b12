#include "GuideArt.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <vector>

#include <QFontMetricsF>
#include <QPainter>

#include "maps/DulcimerMap.h"
#include "song/Notation.h"

namespace guide {

namespace {

constexpr int kScale = 2;      // the picture is drawn twice its size, so the note names can be read
constexpr int kMargin = 40;    // room above for the bridge names, left for the course numbers
constexpr int kLegend = 140;   // room below for the legend
constexpr int kHeadInset = 6;  // the default hammers strike 6 pixels in from their top corner

struct Spot {
  int note;
  QPointF head;  // where the hammer's head strikes, in picture pixels
};

QColor HandColour(uint8_t hand) { return hand == 1 ? QColor(30, 80, 180) : QColor(180, 40, 30); }

// The striking point of a spot: the hammer's head, at its top corner toward the bridge.
QPointF Head(const maps::HammerSpot& s, const QImage& hammer) {
  const double x = s.Hand == 1 ? s.Left + kHeadInset : s.Left + hammer.width() - kHeadInset;
  return {x, static_cast<double>(s.Top + kHeadInset)};
}

std::map<int, std::vector<Spot>> SpotsBySlot(const maps::DulcimerMap& map, std::map<int, uint8_t>& hands) {
  std::map<int, std::vector<Spot>> bySlot;
  if (!map.HammerMap) return bySlot;
  for (int note = 0; note < 128; ++note)
    for (int k = 0; k < maps::kBridgeSlots; ++k) {
      const maps::HammerSpot& s = (*map.HammerMap)[note].Slot[k];
      if (!s.HoldsSpot()) continue;
      bySlot[k + 1].push_back({note, Head(s, s.Hand == 1 ? map.RightHammer : map.LeftHammer)});
      hands[k + 1] = s.Hand;
    }
  return bySlot;
}

// The names the map file gives its bridge slots ("1=Treble Left" names slot 1), in order.
std::vector<QString> BridgeNames(const std::string& mapPath) {
  std::vector<QString> names;
  std::ifstream in(mapPath, std::ios::binary);
  bool inList = false;
  for (std::string line; std::getline(in, line);) {
    const QString t = QString::fromStdString(line).trimmed();
    if (t.compare("[BRIDGES]", Qt::CaseInsensitive) == 0) inList = true;
    else if (inList && !t.isEmpty() && t[0].isDigit()) names.push_back(t.section('=', 1).trimmed());
    else if (inList && !t.isEmpty() && !t.startsWith(';')) break;
  }
  return names;
}

QString HandText(uint8_t hand) {
  if (hand == 1) return "right hammer";
  if (hand == 0) return "left hammer";
  return "either hammer";
}

}  // namespace

QImage LabelledDulcimer(const maps::DulcimerMap& map) {
  const QImage& picture = map.dulcimerPicture.Picture();
  QImage out(picture.width() * kScale + 2 * kMargin, picture.height() * kScale + kMargin + kLegend,
             QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRect(kMargin, kMargin, picture.width() * kScale, picture.height() * kScale), picture);
  auto at = [](QPointF pic) { return QPointF(kMargin + pic.x() * kScale, kMargin + pic.y() * kScale); };

  std::map<int, uint8_t> hands;
  const auto bySlot = SpotsBySlot(map, hands);
  QFont small = p.font();
  small.setPixelSize(11);
  small.setBold(true);
  QFont big = small;
  big.setPixelSize(15);

  for (const auto& [slot, spots] : bySlot) {
    const QColor colour = HandColour(hands[slot]);
    const bool rightHand = hands[slot] == 1;
    p.setFont(small);
    for (const Spot& s : spots) {
      const QPointF c = at(s.head);
      p.setPen(QPen(Qt::white, 1));
      p.setBrush(colour);
      p.drawEllipse(c, 4, 4);
      // Left-hand names stand left of their spot, right-hand names right of it.
      const QString name = QString::fromStdString(song::MidiNoteName(s.note));
      const QRectF box = rightHand ? QRectF(c.x() + 6, c.y() - 8, 40, 16) : QRectF(c.x() - 46, c.y() - 8, 40, 16);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 255, 255, 200));
      p.drawRoundedRect(box.adjusted(rightHand ? 0 : 12, 1, rightHand ? -12 : 0, -1), 3, 3);
      p.setPen(colour);
      p.drawText(box, (rightHand ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, name);
    }
    // The bridge slot's number above its topmost spot.
    const auto top = std::min_element(spots.begin(), spots.end(),
                                      [](const Spot& a, const Spot& b) { return a.head.y() < b.head.y(); });
    p.setFont(big);
    p.setPen(colour);
    const QPointF c = at(top->head);
    // Left-hand names end at the spot, right-hand names begin there, so neighbours never overlap.
    const QString text = "bridge digit " + QString::number(slot);
    const double width = QFontMetricsF(big).horizontalAdvance(text) + 8;
    const QRectF label(rightHand ? c.x() - 4 : c.x() + 4 - width, c.y() - 32, width, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawRoundedRect(label, 4, 4);
    p.setPen(colour);
    p.drawText(label, Qt::AlignCenter, text);
  }

  // Course numbers, counted from the player's side, beside the first slot's spots.
  if (bySlot.count(1)) {
    std::vector<Spot> rows = bySlot.at(1);
    std::sort(rows.begin(), rows.end(), [](const Spot& a, const Spot& b) { return a.head.y() > b.head.y(); });
    p.setFont(small);
    p.setPen(QColor(90, 90, 90));
    for (size_t i = 0; i < rows.size(); ++i) {
      const QPointF c = at(rows[i].head);
      p.drawText(QRectF(0, c.y() - 8, kMargin - 6, 16), Qt::AlignRight | Qt::AlignVCenter, QString::number(i + 1));
    }
  }

  // The legend: one line per bridge slot.
  const std::vector<QString> names = BridgeNames(map.HDMapPath);
  p.setFont(big);
  int y = kMargin + picture.height() * kScale + 28;
  for (const auto& [slot, spots] : bySlot) {
    const uint8_t hand = hands[slot];
    p.setPen(Qt::NoPen);
    p.setBrush(HandColour(hand));
    p.drawEllipse(QPointF(kMargin + 8, y - 5), 6, 6);
    p.setPen(Qt::black);
    const int lowest =
        std::min_element(spots.begin(), spots.end(), [](auto& a, auto& b) { return a.note < b.note; })->note;
    const int highest =
        std::max_element(spots.begin(), spots.end(), [](auto& a, auto& b) { return a.note < b.note; })->note;
    p.drawText(QPointF(kMargin + 22, y),
               QString("bridge digit %1%2: %3 notes, %4 to %5, struck with the %6")
                   .arg(slot)
                   .arg(slot <= static_cast<int>(names.size()) ? " (" + names[slot - 1] + ")" : QString())
                   .arg(spots.size())
                   .arg(QString::fromStdString(song::MidiNoteName(lowest)))
                   .arg(QString::fromStdString(song::MidiNoteName(highest)))
                   .arg(HandText(hand)));
    y += 26;
  }
  p.setPen(QColor(90, 90, 90));
  p.drawText(QPointF(kMargin + 22, y), "numbers at the left: the courses, counted from the one nearest the player");
  return out;
}

}  // namespace guide
