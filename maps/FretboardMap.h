#pragma once
// The fretboard map: every place on the fretboard picture where a note can be stopped; read
// from a .frt file.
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

struct FingerSpot {
  int32_t Left = -1;  // -1 marks an empty slot
  int32_t Right = 0;
  int32_t Top = 0;
  int32_t Bottom = 0;
  bool HoldsSpot() const { return Left != -1; }
};

inline constexpr int kFingerSlots = 6;

struct FingerNote {
  std::array<FingerSpot, kFingerSlots> Slot{};  // filled in file order
};

using FingerTable = std::array<FingerNote, 128>;

struct FretboardMap {
  std::string FretMapPath;
  std::optional<FingerTable> FingerMap;  // absent until a "[TOP STRING]" line
  PictureBox fretboardPicture;
  QImage LeftFinger;
};

// Reads the file named by FretMapPath into FingerMap and loads its pictures.
void LoadFretMap(FretboardMap& map, tz::Host& host);

}  // namespace maps
