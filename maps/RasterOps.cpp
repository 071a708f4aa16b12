#include "maps/RasterOps.h"

#include <algorithm>

namespace maps {

void Blit(QImage& dst, const QImage& src, QPoint at, RasterOp op) {
  if (dst.isNull() || src.isNull()) return;
  if (dst.format() != QImage::Format_RGB32) dst = dst.convertToFormat(QImage::Format_RGB32);
  const QImage s = src.format() == QImage::Format_RGB32 ? src : src.convertToFormat(QImage::Format_RGB32);
  const int x0 = std::max(0, at.x()), y0 = std::max(0, at.y());
  const int x1 = std::min(dst.width(), at.x() + s.width());
  const int y1 = std::min(dst.height(), at.y() + s.height());
  for (int y = y0; y < y1; ++y) {
    auto* d = reinterpret_cast<QRgb*>(dst.scanLine(y));
    const auto* r = reinterpret_cast<const QRgb*>(s.constScanLine(y - at.y()));
    for (int x = x0; x < x1; ++x) {
      const QRgb sp = r[x - at.x()] & 0xFFFFFFu;
      const QRgb dp = d[x] & 0xFFFFFFu;
      const QRgb out = op == RasterOp::MergePaint ? (dp | (~sp & 0xFFFFFFu)) : (dp & sp);
      d[x] = 0xFF000000u | out;
    }
  }
}

}  // namespace maps
