#pragma once
// The staff chart of notes 36..84: every note drawn black; a sounding note turns red.
#include <array>
#include <cstdint>
#include <vector>

#include <QImage>

#include "maps/PictureBox.h"

namespace maps {

struct StaffChart {
  PictureBox staffPicture;
  std::array<QImage, 7> notePictures;             // the note images
  std::vector<int16_t> StaffX, StaffY;            // top-left of the note image of note 36 + k
  std::vector<int16_t> StaffSharpX, StaffSharpY;  // top-left of the 20 sharp signs
};

// Composes the chart: fills the positions, draws every note in its off look and the sharps onto
// `chart`, and stores the result as the box's picture.
void PrepareStaff(StaffChart& staff, const QImage& chart, const std::array<QImage, 7>& noteImages);
// The note image for note Nr, on or off; -1 for notes the chart does not show.
int StaffImageFor(int32_t Nr, int32_t OnOff);
// Paints the note on the staff's screen: red while on, black again when off.
void ShowStaffNote(StaffChart& staff, int32_t Nr, int32_t OnOff);

// The positions as the window's resources hold them, comma-separated.
extern const char* const kStaffXText;
extern const char* const kStaffYText;
extern const char* const kStaffSharpXText;
extern const char* const kStaffSharpYText;

}  // namespace maps
