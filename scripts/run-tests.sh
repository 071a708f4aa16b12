#!/usr/bin/env bash
# Runs every test of a build folder. Starts a private JACK server with the dummy backend for the
# tests that talk to real MIDI ports, and stops it afterwards.
set -euo pipefail
build="${1:-build}"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/jack-env.sh"
jack_start
trap jack_stop EXIT

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
