#pragma once
// The pictures of the staff display: the 580 x 163 grand-staff chart and the seven 10 x 17 note
// images. The program ships them as files; these drawings are the same pictures, used when a
// file is missing and by the asset generator.
#include <array>

#include <QImage>

namespace maps {

inline constexpr int kStaffChartWidth = 580;
inline constexpr int kStaffChartHeight = 163;
inline constexpr int kNoteImageWidth = 10;
inline constexpr int kNoteImageHeight = 17;

QImage DrawStaffChart();
// Image i of the table: 0 up, 1 up cyan, 2 up with rows 1 and 8, 3 up with rows 5 and 12,
// 4 down with rows 3, 10 and 17, 5 down cyan, 6 down with rows 6 and 13.
QImage DrawNoteImage(int i);
std::array<QImage, 7> DrawNoteImages();

}  // namespace maps
