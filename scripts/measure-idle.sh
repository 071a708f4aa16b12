#!/usr/bin/env bash
# Idle cost of the program with a JACK server running: starts a private server (dummy backend,
# verbose, so its log names every client that opens and closes; a client without ports is
# invisible to jack_lsp), runs bench_idle (the main window offscreen, the built-in synthesizer
# chosen in the device dialog), and while the program still runs after its measurement, lists
# the JACK clients it holds open.
#   usage: scripts/measure-idle.sh BUILD_DIR [SECONDS]
set -euo pipefail
build="${1:-build}"
seconds="${2:-30}"
export JACK_DEFAULT_SERVER="tz_idle_$$" JACK_NO_AUDIO_RESERVATION=1 QT_QPA_PLATFORM=offscreen
work="$(mktemp -d)"
stdbuf -oL -eL jackd --no-realtime -v -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jack=$!
trap 'exec 3>&- 2>/dev/null || true; kill $jack 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 1 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done

mkfifo "$work/hold"
"$build/bin/bench_idle" "$seconds" --hold <"$work/hold" >"$work/out.txt" 2>"$work/err.txt" &
bench=$!
exec 3>"$work/hold"
until grep -q "idle CPU" "$work/out.txt" 2>/dev/null; do
  kill -0 $bench 2>/dev/null || { cat "$work/err.txt" >&2; exit 1; }
  sleep 0.5
done
grep -v "^Jack: " "$work/out.txt"
echo "JACK clients open on the server while the program idles:"
sed -E 's/index = ([0-9]+) base.*/index = \1/' "$work/jackd.log" | awk '
  /JackExternalClient::Open name = / { sub(/.*Open name = /, ""); ref = $NF; sub(/ index = .*/, ""); open[ref] = $0 }
  /JackEngine::ClientExternalClose ref = / { delete open[$NF] }
  END { n = 0; for (r in open) if (open[r] != "lsp") { print "  " open[r]; ++n } if (!n) print "  (none)" }'
exec 3>&-
wait $bench
