# Sourced by scripts: a JACK server with the dummy backend (no sound card needed) under a name of
# its own, so tests never touch a user's running server. The tests start their own
# jack_midi_dump peers on it.
export JACK_DEFAULT_SERVER="tz_test_$$"
export JACK_NO_AUDIO_RESERVATION=1
JACK_PID=""

# Returns non-zero when no server could be started.
jack_start() {
  if ! command -v jackd >/dev/null; then
    echo "jackd not installed" >&2
    return 1
  fi
  # A long client timeout: on a busy machine a client that opens just as another closes would
  # otherwise be refused now and then.
  jackd --no-realtime -t 5000 -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >/tmp/"$JACK_DEFAULT_SERVER".log 2>&1 &
  JACK_PID=$!
  for _ in $(seq 1 50); do
    if jack_lsp >/dev/null 2>&1; then export TZ_JACK_SERVER="$JACK_DEFAULT_SERVER"; return 0; fi
    sleep 0.1
  done
  echo "JACK server did not start; see /tmp/$JACK_DEFAULT_SERVER.log" >&2
  return 1
}

jack_stop() {
  if [ -n "$JACK_PID" ]; then kill "$JACK_PID" 2>/dev/null || true; wait "$JACK_PID" 2>/dev/null || true; fi
}
