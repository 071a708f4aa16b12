#pragma once
// The on-screen keyboard of 128 keys: drawn once, marked while notes sound, hit-tested when the
// mouse presses it. Positions are in its user scale of 525 x 23 units (white keys 7 x 22, black
// keys 4 x 15 placed 5 units into the white key they follow).
#include <cstdint>

#include <QImage>
#include <QPointF>
#include <QRect>

#include "maps/PictureBox.h"

namespace maps {

namespace keyboard {
inline constexpr double kScaleWidth = 525;
inline constexpr double kScaleHeight = 23;
// 750 pixels make a white key exactly 10 pixels, so the keys drawn in whole pixels and the
// marks placed in units stay together over all eleven octaves.
inline constexpr int kPixelWidth = 750;
inline constexpr int kPixelHeight = 55;

QPointF PixelToUnits(QPointF pixel);
bool IsBlackKey(int32_t Nr);
// The pixel box of the mark of note Nr, as ShowNote fills it.
QRect MarkRect(int32_t Nr);
}  // namespace keyboard

// Draws the keyboard into `pic` as its stored picture.
void MakePiano(PictureBox& pic);
// The note under (X, Y) in user units on the plain keyboard picture; -1 off the keys.
int32_t KeyboardNoteAt(const QImage& keyboard, double X, double Y);
// Marks a sounding key with a small dot of the opposite colour; OnOff 0 takes the dot away.
void ShowKeyMark(PictureBox& pic, int32_t Nr, int32_t OnOff);

}  // namespace maps
