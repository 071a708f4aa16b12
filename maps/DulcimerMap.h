#pragma once
// The hammered-dulcimer map: where on the dulcimer picture each note is struck, on which bridge
// and with which hand; read from a .dlc file.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <QImage>

#include "maps/PictureBox.h"

namespace tz {
class Host;
}

namespace maps {

struct HammerSpot {
  uint8_t Hand = 0;   // 0 left hammer, 1 right hammer, 2 the bridge names neither hand
  int32_t Left = -1;  // x of the hammer picture's left edge; -1 marks an empty slot
  int32_t Right = 0;  // the reader always stores -1
  int32_t Top = 0;
  int32_t Bottom = 0;
  bool HoldsSpot() const { return Left != -1; }
};

inline constexpr int kBridgeSlots = 6;

struct HammerNote {
  std::array<HammerSpot, kBridgeSlots> Slot{};  // Slot[k - 1] is bridge slot k
};

using HammerTable = std::array<HammerNote, 128>;

struct DulcimerMap {
  std::string HDMapPath;
  std::optional<HammerTable> HammerMap;  // absent until a "[BRIDGES]" line
  PictureBox dulcimerPicture;
  QImage LeftHammer;
  QImage RightHammer;
};

// Reads the file named by HDMapPath into HammerMap and loads its pictures. Errors on a line ask
// whether to go on; everything read before a stop is kept.
void LoadHDMap(DulcimerMap& map, tz::Host& host);

}  // namespace maps
