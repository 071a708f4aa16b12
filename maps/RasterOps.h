#pragma once
// The two raster operations the staff needs, done pixel by pixel on opaque RGB images.
#include <QImage>
#include <QPoint>

namespace maps {

enum class RasterOp {
  MergePaint,  // destination OR NOT source: white leaves the destination, cyan turns black red
  SourceAnd,   // destination AND source: white leaves the destination, black paints black
};

// Combines `src` into `dst` with its top-left corner at `at`; parts outside `dst` are clipped.
void Blit(QImage& dst, const QImage& src, QPoint at, RasterOp op);

}  // namespace maps
