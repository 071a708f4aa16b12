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
  # Real-time scheduling where the system grants it: a MIDI event lives for one period only, so
  # a server or client starved of the CPU by a busy machine would drop messages between the
  # player and the tests' monitor. Without the right (an ordinary user), an ordinary server.
  jack_try --realtime || jack_try --no-realtime
}

# Starts the server with the scheduling option $1; non-zero when it did not come up.
jack_try() {
  # A long client timeout: on a busy machine a client that opens just as another closes would
  # otherwise be refused now and then.
  jackd "$1" -t 5000 -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >/tmp/"$JACK_DEFAULT_SERVER".log 2>&1 &
  JACK_PID=$!
  for _ in $(seq 1 50); do
    if jack_lsp >/dev/null 2>&1; then export TZ_JACK_SERVER="$JACK_DEFAULT_SERVER"; return 0; fi
    if ! kill -0 "$JACK_PID" 2>/dev/null; then break; fi
    sleep 0.1
  done
  jack_stop
  JACK_PID=""
  echo "JACK server did not start with $1; see /tmp/$JACK_DEFAULT_SERVER.log" >&2
  return 1
}

jack_stop() {
  if [ -n "$JACK_PID" ]; then kill "$JACK_PID" 2>/dev/null || true; wait "$JACK_PID" 2>/dev/null || true; fi
}
