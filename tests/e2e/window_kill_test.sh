#!/usr/bin/env bash
# A session killed in the real window loses nothing but its last second: under
# Xvfb, paints a cell and pastes the Canvas into a Strip, kills trevola with
# SIGKILL, then checks that the newest journal replays to the pasted Strip and
# that `trevola --resume` opens the window on it.
# Usage: window_kill_test.sh PATH-TO-TREVOLA PATH-TO-TREVOLA-PLAY
set -euo pipefail

trevola=$(realpath "${1:?usage: window_kill_test.sh TREVOLA TREVOLA-PLAY}")
play=$(realpath "${2:?usage: window_kill_test.sh TREVOLA TREVOLA-PLAY}")
work=$(mktemp -d)
xvfb_pid=""
app_pid=""

fail() {
  echo "window kill test FAILED: $*" >&2
  exit 1
}
cleanup() {
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/x_session.sh"
export TREVOLA_JOURNAL_DIR="$work/journals"

# Moves the pointer to screen pixel (x, y) of the 320 x 200 screen.
point_at() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  read -r px py < <(awk -v w="$WIDTH" -v h="$HEIGHT" -v sx="$1" -v sy="$2" 'BEGIN {
    if (w * 240 > h * 320) { sh = h; sw = int((h * 320 + 120) / 240) }
    else { sw = w; sh = int((w * 240 + 160) / 320) }
    printf "%d %d\n", int((w - sw) / 2) + (sx + 0.5) * sw / 320, int((h - sh) / 2) + (sy + 0.5) * sh / 200 }')
  xdotool mousemove --window "$window" "$px" "$py"
}
click() { point_at "$2" "$3"; sleep 0.1; xdotool click "$1"; sleep 0.3; }

# The colour index at (x, y) of the screen that the newest journal replays to.
replayed_pixel() {
  local newest
  newest=$(ls "$TREVOLA_JOURNAL_DIR"/*.trvj | sort | tail -n1)
  "$play" --journal "$newest" --screen "$work/replayed.raw" 2>"$work/play.log" ||
    fail "trevola-play --journal failed: $(cat "$work/play.log")"
  od -An -tu1 -j $(($2 * 320 + $1)) -N1 "$work/replayed.raw" | tr -d ' '
}

kill_hard() {
  sleep 1.5  # more than the journal's flush interval
  kill -9 "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

start_xvfb
start_trevola "$trevola"
sleep 1
point_at 2 2
xdotool key space
sleep 0.5
click 1 210 185                           # swatch 12
point_at 30 30
xdotool mousedown 1; sleep 0.3; xdotool mouseup 1; sleep 0.2
click 3 280 25                            # the band from row 20 ...
sleep 0.4
click 3 280 25                            # ... confirmed
kill_hard
[ "$(replayed_pixel 250 30)" = 12 ] || fail "the replayed journal lacks the pasted Strip"
echo "window kill test: the killed session's journal replays to the pasted Strip"

rm -rf "$work/run"
printf '#!/bin/sh\nexec "%s" --resume\n' "$trevola" >"$work/resume"
chmod +x "$work/resume"
start_trevola "$work/resume"
grep -q "resumed .* of work (.* events) in" "$work/trevola.log" ||
  fail "no resume message: $(cat "$work/trevola.log")"
point_at 100 100  # the resumed session's journal is made at its first input
kill_hard
# The resumed session's own journal starts with all that rebuilds its state.
[ "$(ls "$TREVOLA_JOURNAL_DIR"/*.trvj | wc -l)" = 2 ] || fail "the resumed session kept no journal"
[ "$(replayed_pixel 250 30)" = 12 ] || fail "the resumed session did not open on the pasted Strip"
echo "window kill test passed: $(cat "$work/trevola.log")"
