#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks it as a desktop sees it and as a user
# starts it: the layout, the desktop entry, the song file type, the icon, the software-centre
# entry, then both installed programs run from the prefix with an empty HOME.
# Arguments: BUILD_DIR PROBE_LIBRARY APP_ID SONG_MIME DATA_DIR MODULE_DIR VERSION
set -uo pipefail
build="$1" probe="$2" app_id="$3" song_mime="$4" data_rel="$5" modules_rel="$6" version="$7"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what="$1"; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }

# Quiet on success, the tool's own words on failure.
quiet() { local out; out="$("$@" 2>&1)" || { echo "$out"; return 1; }; }

quiet cmake --install "$build" --prefix "$prefix" || { echo "FAIL: cmake --install"; exit 1; }
data="$prefix/$data_rel"
share="$prefix/share"

# --- The layout -----------------------------------------------------------------------------
for f in bin/tarrovane_zudeva bin/tarrovane_play; do
  check "$f is an executable" test -x "$prefix/$f"
done
for f in 15-14B.dlc HD15-14B.png LeftHammer.png RightHammer.png Guitar.frt Guitar.png LeftFinger.png \
         Midi_ReadMe.htm "Music/Greensleeves.hds" "Music/Twinkle Twinkle Little Star.hds" pictures/StaffChart.png; do
  check "data file $f" test -f "$data/$f"
done
# The instructions page shows its pictures from the installed data folder.
for picture in $(grep -o 'src="[^"]*"' "$data/Midi_ReadMe.htm" | sed 's/^src="//; s/"$//' | sort -u); do
  check "the instructions' picture $picture" test -f "$data/$picture"
done
for f in tarrovane_synth.so tarrovane_rtmidi.so; do
  check "module $f" test -f "$prefix/$modules_rel/$f"
done
desktop="$share/applications/$app_id.desktop"
mime_xml="$share/mime/packages/tarrovane-zudeva.xml"
svg="$share/icons/hicolor/scalable/apps/$app_id.svg"
metainfo="$share/metainfo/$app_id.metainfo.xml"
for f in "$desktop" "$mime_xml" "$svg" "$metainfo" "$share/man/man1/tarrovane_zudeva.1.gz" \
         "$share/man/man1/tarrovane_play.1.gz"; do check "installed ${f#"$prefix"/}" test -f "$f"; done
check "nothing from the build folder is installed" \
  bash -c '! find "$1" \( -name "test_*" -o -name "bench_*" -o -name "tz_*" -o -name "*.a" \) | grep -q .' _ "$prefix"

# --- The desktop's own tools accept what it installs ----------------------------------------
check "desktop-file-validate accepts the entry" quiet desktop-file-validate "$desktop"
check "the entry starts the installed program with the file it opens" \
  grep -qx 'Exec=tarrovane_zudeva %f' "$desktop"
check "the entry names the song type, MIDI files and ABC tunes" \
  grep -qx "MimeType=$song_mime;audio/midi;audio/x-midi;text/vnd.abc;" "$desktop"
check "the entry's icon is the installed one" grep -qx "Icon=$app_id" "$desktop"

# Built into a database the way the system does it, the type must claim *.hds as text.
mimedb="$work/mime"
mkdir -p "$mimedb/packages" && cp "$mime_xml" "$mimedb/packages/"
check "update-mime-database reads the song type" quiet update-mime-database "$mimedb"
check "the song type's glob is *.hds" grep -q "^[0-9]*:$song_mime:\*\.hds$" "$mimedb/globs2"
check "a song is a kind of plain text" grep -qx "$song_mime text/plain" "$mimedb/subclasses"
check "the song type has a comment a user can read" \
  grep -q '<comment>[A-Za-z].*</comment>' "$mimedb/${song_mime%%/*}/${song_mime#*/}.xml"

# Every size a desktop's menus, panels and software centre ask for.
for size in 16 22 24 32 48 64 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  check "the ${size}-pixel icon is a $size x $size PNG" \
    bash -c 'file "$1" | grep -q "PNG image data, $2 x $2"' _ "$png" "$size"
done
check "the scalable icon is SVG" grep -q '<svg' "$svg"
check "appstreamcli validates the metainfo" quiet appstreamcli validate --no-net "$metainfo"
check "the metainfo's release is version $version" grep -q "<release version=\"$version\"" "$metainfo"
check "the metainfo names the project's web page" grep -q '<url type="homepage">https\?://' "$metainfo"
check "the metainfo shows the guide's main window" grep -q '<image type="source"[^>]*>.*/guide/main-window.png</image>' "$metainfo"

# --- The installed programs, run by a user who never ran them --------------------------------
# An empty home: no settings, no config folder. The build folder must not be found either.
fresh_home() {
  home="$work/home$1"
  mkdir -p "$home"
  runtime="$work/runtime$1"
  mkdir -p "$runtime" && chmod 700 "$runtime"
}
as_user() {
  env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_DATA_DIRS HOME="$home" XDG_RUNTIME_DIR="$runtime" \
    QT_QPA_PLATFORM=offscreen TZ_PROBE_PLAY="${probe_play:-}" "$@"
}

# The terminal player plays an installed sample song exactly as the built one does.
fresh_home 1
song="$data/Music/Twinkle Twinkle Little Star.hds"
as_user "$prefix/bin/tarrovane_play" "$song" --events > "$work/installed.events" 2> "$work/play.err"
check "installed tarrovane_play --events succeeds" test $? -eq 0
check "it prints MIDI events" grep -qE '^[0-9]+	9[0-9A-F] [0-9A-F]{2} [0-9A-F]{2}$' "$work/installed.events"
"$build/bin/tarrovane_play" "$song" --events --settings "$work/none.ini" > "$work/built.events" 2>/dev/null
check "the events are those of the built program" cmp -s "$work/installed.events" "$work/built.events"
check "it writes no settings next to itself" test ! -e "$prefix/bin/Application.ini"

# The program, started with no settings: the default maps from the data folder, no prompt, its
# settings in the per-user folder. The probe answers its dialogs and closes it.
run_gui() {
  report="$work/report$1"
  : > "$report"
  shift
  # The probe is built like the program; under the sanitizers it is loaded before their runtime.
  as_user TZ_PROBE_REPORT="$report" TZ_PROBE_DATA="$data" LD_PRELOAD="$probe" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" timeout 60 "$prefix/bin/tarrovane_zudeva" "$@" \
    > "$work/gui.out" 2>&1
  local rc=$?
  check "the program ends normally ($*)" test $rc -eq 0 || { cat "$work/gui.out"; cat "$report"; }
}
has() { grep -qxF -- "$2" "$1"; }

fresh_home 2
run_gui 2
check "the device dialog is shown on the first start" has "$report" "dialog: frmDevCap"
check "the fretboard shows the installed Guitar map" has "$report" "fretboard picture: Guitar.png"
check "the dulcimer shows the installed 15-14B map" has "$report" "dulcimer picture: HD15-14B.png"
check "\"Load song...\" starts in the installed Music folder" has "$report" "file dialog folder: $data/Music"
check "no message box at start" bash -c '! grep -q "^message:" "$1"' _ "$report"
settings="$home/.config/tarrovane_zudeva/Application.ini"
check "the settings land in the per-user config folder" test -s "$settings"
check "the settings hold the channel keys" grep -q '^\[Midi\]' "$settings"
check "no settings in the program folder" test ! -e "$prefix/bin/Application.ini"
[ "$failures" -eq 0 ] || cat "$report"

# A song named on the command line (what the desktop entry passes) is loaded at once.
fresh_home 3
run_gui 3 "$data/Music/Greensleeves.hds"
check "the song argument is loaded" grep -qE '^song lines: [1-9][0-9]*$' "$report"
check "the caption names the song" grep -q '^title: .*Greensleeves' "$report"

# A path that does not exist gets the message of a song that cannot be opened, naming it.
fresh_home 4
missing="$work/no such song.hds"
run_gui 4 "$missing"
check "a missing song gets the cannot-open message" has "$report" "message: The song file could not be opened:|$missing"
check "nothing is loaded then" has "$report" "song lines: 0"
fresh_home 5
run_gui 5 "$data/Music"
check "a folder gets the same message" has "$report" "message: The song file could not be opened:|$data/Music"

# It plays: the preselected output (the built-in synthesizer, heard through the test's JACK
# server) taken with OK, the play button pressed, the keyboard marking the notes.
if [ -n "${TZ_JACK_SERVER:-}" ]; then
  fresh_home 6
  probe_play=1 run_gui 6 "$data/Music/Greensleeves.hds"
  check "the program plays a song" has "$report" "keyboard marked notes while playing: yes"
  check "no message box while it opens the synthesizer and plays" bash -c '! grep -q "^message:" "$1"' _ "$report"
  [ "$failures" -eq 0 ] || cat "$report"
elif [ -n "${TZ_REQUIRE_JACK:-}" ]; then
  fail "no JACK server to play through"
else
  echo "skipped: playing a song (no JACK server; scripts/run-tests.sh starts one)"
fi

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
