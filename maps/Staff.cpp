#include "maps/Staff.h"

#include <QFont>
#include <QPainter>

#include "common/NumberText.h"
#include "common/Rounding.h"
#include "common/TextUtil.h"
#include "maps/RasterOps.h"

namespace maps {

const char* const kStaffXText =
    "40,58,76,94,112,130,148,166,184,202,220,238,256,274,292,310,328,346,364,382,400,418,436,454,40,58,76,"
    "94,112,130,148,166,184,202,220,238,256,274,292,310,328,346,364,382,400,418,436,454,472";
const char* const kStaffYText =
    "134,134,130,130,127,123,123,120,120,117,117,113,110,110,118,118,115,111,111,108,108,104,104,101,49,49,"
    "46,46,42,39,39,35,35,32,32,40,37,37,33,33,30,26,26,23,23,19,19,16,12";
const char* const kStaffSharpXText = "52,88,142,178,214,268,304,358,394,430,52,88,142,178,214,268,304,358,394,430";
const char* const kStaffSharpYText = "139,135,128,125,123,115,111,104,101,98,54,51,44,40,37,30,26,19,16,12";

namespace {

constexpr int kFirstNote = 36;

std::vector<int16_t> ReadPositions(const char* text, size_t count) {
  const auto pieces = tz::Split(text, ',');
  std::vector<int16_t> out(count, 0);
  for (size_t i = 0; i < count && i < pieces.size(); ++i) out[i] = tz::ToInt16(tz::LeadingNumber(pieces[i]));
  return out;
}

void PaintStaffNote(QImage& target, const StaffChart& staff, int32_t Nr, int32_t OnOff) {
  const int image = StaffImageFor(Nr, OnOff);
  const size_t k = static_cast<size_t>(Nr - kFirstNote);
  if (image < 0 || k >= staff.StaffX.size() || k >= staff.StaffY.size()) return;
  const RasterOp op = (image == 1 || image == 5) ? RasterOp::MergePaint : RasterOp::SourceAnd;
  Blit(target, staff.notePictures[image], QPoint(staff.StaffX[k], staff.StaffY[k]), op);
}

void PrintSharps(QImage& target, const StaffChart& staff) {
  QPainter p(&target);
  QFont font("Courier New");
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(11);                      // 8.25 points on a 96-dpi screen
  font.setStyleStrategy(QFont::NoAntialias);  // pure black, so a red note turns back exactly
  p.setFont(font);
  p.setPen(Qt::black);
  for (size_t k = 0; k < staff.StaffSharpX.size() && k < staff.StaffSharpY.size(); ++k)
    p.drawText(QRect(staff.StaffSharpX[k], staff.StaffSharpY[k], 12, 16), Qt::AlignLeft | Qt::AlignTop, "#");
}

}  // namespace

int StaffImageFor(int32_t Nr, int32_t OnOff) {
  const int k = Nr - kFirstNote;
  if (k < 0 || k > 48) return -1;
  int image = OnOff != 0 ? 1 : 0;
  if (image == 0 && (k <= 4 || k == 24 || k == 25)) return (k == 2 || k == 3) ? 3 : 2;
  if ((k >= 14 && k <= 23) || k > 34) image += 4;
  if (image == 4) {
    for (int six : {36, 37, 40, 43, 44, 47, 16, 19, 20, 23})
      if (k == six) return 6;
  }
  return image;
}

void PrepareStaff(StaffChart& staff, const QImage& chart, const std::array<QImage, 7>& noteImages) {
  staff.notePictures = noteImages;
  for (auto& image : staff.notePictures) image = ToOpaque(image);
  const size_t count = tz::Split(kStaffYText, ',').size();
  staff.StaffX = ReadPositions(kStaffXText, count);
  staff.StaffY = ReadPositions(kStaffYText, count);
  staff.StaffSharpX = ReadPositions(kStaffSharpXText, 20);
  staff.StaffSharpY = ReadPositions(kStaffSharpYText, 20);
  QImage picture = ToOpaque(chart);
  for (int Nr = 36; Nr <= 84; ++Nr) PaintStaffNote(picture, staff, Nr, 0);
  PrintSharps(picture, staff);
  staff.staffPicture.SetPicture(picture, true);
}

void ShowStaffNote(StaffChart& staff, int32_t Nr, int32_t OnOff) {
  if (!staff.staffPicture.CanPaint() || StaffImageFor(Nr, OnOff) < 0) return;
  PaintStaffNote(staff.staffPicture.ScreenForPainting(), staff, Nr, OnOff);
  staff.staffPicture.Changed();
}

}  // namespace maps
