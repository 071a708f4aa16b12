#!/usr/bin/env bash
# Runs every test of a build folder. Starts a private JACK server with the dummy backend for the
# tests that talk to real MIDI ports, and stops it afterwards. Here those tests must run: a
# server that cannot be reached fails them instead of skipping them.
set -euo pipefail
build="${1:-build}"
here="$(cd "$(dirname "$0")" && pwd)"

source "$here/jack-env.sh"
trap jack_stop EXIT
jack_start
export TZ_REQUIRE_JACK=1

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
