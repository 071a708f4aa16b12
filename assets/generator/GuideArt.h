#pragma once
// The pictures of the user guide that are drawn rather than photographed from a window.
#include <QImage>

namespace maps {
struct DulcimerMap;
}

namespace guide {

// The dulcimer picture of `map` enlarged, every struck note named at its spot, the bridges and
// the course numbers labelled, and a legend of the map's bridge slots and hands.
QImage LabelledDulcimer(const maps::DulcimerMap& map);

}  // namespace guide
