#!/bin/sh
# Makes the user guide's pictures again from the real windows (offscreen), after a window or a
# default map changed: builds the picture maker and writes assets/guide/*.png.
#   scripts/make-guide-pictures.sh [BUILD_FOLDER]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target tz_guide_pictures -j 6
"$build/tools/tz_guide_pictures" "$root/assets" "$root/assets/guide"
