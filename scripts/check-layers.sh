#!/usr/bin/env bash
# The layer rules the compiler cannot see: no file of the core includes a Qt Widgets header or a
# header of the GUI layer, and the programs of the core (the terminal player) load no Qt Widgets.
#
#   check-layers.sh SOURCE_DIR QT_WIDGETS_INCLUDE_DIR [EXECUTABLE...]
#   check-layers.sh --self-test QT_WIDGETS_INCLUDE_DIR   (the check must catch a planted include)
set -uo pipefail

core_folders="common song record midi maps player editor cli"

check() {
  local src=$1 widgets=$2
  shift 2
  local bad=0 where header folders=()
  for folder in $core_folders; do [ -d "$src/$folder" ] && folders+=("$src/$folder"); done
  local re='^([^:]+:[0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"]'
  while IFS= read -r line; do
    [[ $line =~ $re ]] || continue
    where=${BASH_REMATCH[1]} header=${BASH_REMATCH[2]}
    if [[ $header == app/* || $header == QtWidgets/* || -e "$widgets/$header" ]]; then
      echo "${where#"$src"/}: includes $header, which belongs to the GUI layer" >&2
      bad=1
    fi
  done < <([ ${#folders[@]} -eq 0 ] || grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include' "${folders[@]}")
  for exe in "$@"; do
    if readelf -d "$exe" | grep -q 'NEEDED.*libQt6Widgets'; then
      echo "$(basename "$exe"): links Qt Widgets" >&2
      bad=1
    fi
  done
  return $bad
}

if [ "${1:-}" = "--self-test" ]; then
  widgets=${2:?QT_WIDGETS_INCLUDE_DIR}
  tree=$(mktemp -d)
  trap 'rm -rf "$tree"' EXIT
  mkdir -p "$tree/player" "$tree/midi"
  printf '#include <vector>\n#include <QString>\n' > "$tree/midi/Fine.h"
  check "$tree" "$widgets" || { echo "self-test: a clean tree was refused" >&2; exit 1; }
  printf '#include "midi/Fine.h"\n  #include <QPushButton>\n' > "$tree/player/Bad.cpp"
  if check "$tree" "$widgets" 2>/dev/null; then
    echo "self-test: a widget header in the core went unnoticed" >&2
    exit 1
  fi
  printf '#include "app/MainWindow.h"\n' > "$tree/player/Bad.cpp"
  if check "$tree" "$widgets" 2>/dev/null; then
    echo "self-test: a GUI header in the core went unnoticed" >&2
    exit 1
  fi
  echo "self-test: passed"
  exit 0
fi

check "${1:?SOURCE_DIR}" "${2:?QT_WIDGETS_INCLUDE_DIR}" "${@:3}" && echo "layers: the core is free of widgets"
