#include <map>
#include <set>

#include <gtest/gtest.h>

#include "MapTestKit.h"
#include "maps/InstrumentDisplays.h"
#include "maps/Keyboard.h"
#include "maps/Staff.h"
#include "maps/StaffArt.h"

namespace {

using maptest::Rgb;

class KeyboardAndStaff : public ::testing::Test {
 protected:
  void SetUp() override { maps::PrepareDisplays(d); }
  maps::InstrumentDisplays d;
};

TEST_F(KeyboardAndStaff, HitTestingInUnits) {
  struct Case {
    double x, y;
    int note;
  };
  const Case cases[] = {
      {245, 20, 60},  // middle C
      {251, 10, 61},  // the upper part of the black key after C: C#4
      {251, 20, 60},  // the same x below y 17: the white key under it
      {251, 16, 60},  // above y 17 but below the black key's end
      {260, 5, 63},   // D#4
      {264, 5, 64},   // E4 has no black key after it
      {0.2, 20, 0},   {3, 5, 0},     {524, 20, 127}, {521, 5, 127}, {519, 5, 126},  // the ends
      {49.0, 10, 11},  // the outline between B and C plays that B, not the B an octave up
      {-1, 10, -1},   {525, 10, -1}, {100, 23, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    EXPECT_EQ(maps::KeyboardNoteAt(d.keyboardPicture.Picture(), c.x, c.y), c.note);
  }
}

TEST_F(KeyboardAndStaff, ThePressedPixelsColourDecidesBlackOrWhite) {
  // A press reported at a whole pixel reads that very pixel: a white pixel plays a white key and
  // a pixel inside a black key (black with black on both sides) plays a sharp. Row 0 is the
  // keys' top outline.
  const QImage& plain = d.keyboardPicture.Picture();
  const auto black = [&](int x, int y) { return plain.valid(x, y) && (plain.pixel(x, y) & 0xFFFFFFu) == 0; };
  const std::set<int> whiteClasses = {0, 2, 4, 5, 7, 9, 11};
  for (int y = 1; y < plain.height(); ++y) {
    if (maps::keyboard::PixelToUnits(QPointF(0, y)).y() >= 17) break;
    for (int x = 0; x < plain.width(); ++x) {
      const QPointF u = maps::keyboard::PixelToUnits(QPointF(x, y));
      const int note = maps::KeyboardNoteAt(plain, u.x(), u.y());
      if (note < 0) continue;
      SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
      if (!black(x, y)) EXPECT_TRUE(whiteClasses.count(note % 12)) << note;
      if (black(x - 1, y) && black(x, y) && black(x + 1, y)) EXPECT_FALSE(whiteClasses.count(note % 12)) << note;
    }
  }
}

TEST_F(KeyboardAndStaff, EveryMarkLiesOnItsOwnKey) {
  const QImage& plain = d.keyboardPicture.Picture();
  for (int nr = 0; nr <= 127; ++nr) {
    const QRect r = maps::keyboard::MarkRect(nr);
    ASSERT_TRUE(plain.rect().contains(r)) << nr;
    for (const QPoint& p : {r.topLeft(), r.bottomRight()}) {
      const QPointF u = maps::keyboard::PixelToUnits(QPointF(p) + QPointF(0.5, 0.5));
      EXPECT_EQ(maps::KeyboardNoteAt(plain, u.x(), u.y()), nr) << "mark corner of note " << nr;
    }
  }
}

TEST_F(KeyboardAndStaff, ShowNoteMarksAndRestoresKeyAndStaff) {
  const QPoint blackMark = maps::keyboard::MarkRect(61).center();
  const QPoint whiteMark = maps::keyboard::MarkRect(60).center();
  EXPECT_EQ(Rgb(d.keyboardPicture.Screen(), blackMark.x(), blackMark.y()), 0x000000u);
  maps::ShowNote(d, 61, 1);
  maps::ShowNote(d, 60, 1);
  EXPECT_EQ(Rgb(d.keyboardPicture.Screen(), blackMark.x(), blackMark.y()), 0xFFFFFFu);  // white dot on black
  EXPECT_EQ(Rgb(d.keyboardPicture.Screen(), whiteMark.x(), whiteMark.y()), 0x000000u);  // black dot on white
  EXPECT_NE(d.Staff.staffPicture.Screen(), d.Staff.staffPicture.Picture());
  maps::ShowNote(d, 61, 0);
  maps::ShowNote(d, 60, 0);
  EXPECT_EQ(d.keyboardPicture.Screen(), d.keyboardPicture.Picture());
  EXPECT_EQ(d.Staff.staffPicture.Screen(), d.Staff.staffPicture.Picture());
}

TEST_F(KeyboardAndStaff, NoteOutsideTheChartMarksOnlyTheKeyboard) {
  maps::ShowNote(d, 30, 1);
  EXPECT_NE(d.keyboardPicture.Screen(), d.keyboardPicture.Picture());
  EXPECT_EQ(d.Staff.staffPicture.Screen(), d.Staff.staffPicture.Picture());
}

TEST(StaffImage, ChoiceByNote) {
  // k = Nr - 36 -> the off image; the on image is 1 below k 14 and for k 24..34, else 5.
  std::map<int, int> off;
  for (int k : {0, 1, 4, 24, 25}) off[k] = 2;
  for (int k : {2, 3}) off[k] = 3;
  for (int k = 5; k <= 13; ++k) off[k] = 0;
  for (int k = 26; k <= 34; ++k) off[k] = 0;
  for (int k : {14, 15, 17, 18, 21, 22, 35, 38, 39, 41, 42, 45, 46, 48}) off[k] = 4;
  for (int k : {16, 19, 20, 23, 36, 37, 40, 43, 44, 47}) off[k] = 6;
  ASSERT_EQ(off.size(), 49u);
  for (const auto& [k, image] : off) {
    EXPECT_EQ(maps::StaffImageFor(36 + k, 0), image) << "k " << k;
    const int on = (image == 4 || image == 6) ? 5 : 1;
    EXPECT_EQ(maps::StaffImageFor(36 + k, 1), on) << "k " << k;
  }
  EXPECT_EQ(maps::StaffImageFor(35, 1), -1);
  EXPECT_EQ(maps::StaffImageFor(85, 0), -1);
}

TEST_F(KeyboardAndStaff, SoundingNoteTurnsRedAndExactlyBlackAgain) {
  maps::StaffChart& staff = d.Staff;
  ASSERT_EQ(staff.StaffX.size(), 49u);
  for (int nr = 36; nr <= 84; ++nr) {
    SCOPED_TRACE(nr);
    const int k = nr - 36;
    const QRect area(staff.StaffX[k], staff.StaffY[k], maps::kNoteImageWidth, maps::kNoteImageHeight);
    int black = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) black += Rgb(staff.staffPicture.Picture(), x, y) == 0;
    EXPECT_GT(black, 20);  // the note is drawn on the chart
    maps::ShowStaffNote(staff, nr, 1);
    int red = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) red += Rgb(staff.staffPicture.Screen(), x, y) == 0xF80000u;
    EXPECT_GT(red, 20);
    maps::ShowStaffNote(staff, nr, 0);
    EXPECT_EQ(staff.staffPicture.Screen(), staff.staffPicture.Picture());
  }
}

TEST_F(KeyboardAndStaff, ShowNote61PaintsImageOneAtK25) {
  maps::StaffChart& staff = d.Staff;
  maps::ShowNote(d, 61, 1);
  // Only the area of k = 25 changed.
  const QRect area(staff.StaffX[25], staff.StaffY[25], maps::kNoteImageWidth, maps::kNoteImageHeight);
  const QImage& on = staff.staffPicture.Screen();
  const QImage& plain = staff.staffPicture.Picture();
  const QImage& cyan = staff.notePictures[1];
  for (int y = 0; y < on.height(); ++y)
    for (int x = 0; x < on.width(); ++x) {
      const QRgb expect = area.contains(x, y)
                              ? (Rgb(plain, x, y) | (~Rgb(cyan, x - area.left(), y - area.top()) & 0xFFFFFFu))
                              : Rgb(plain, x, y);
      ASSERT_EQ(Rgb(on, x, y), expect) << x << "," << y;
    }
}

}  // namespace
