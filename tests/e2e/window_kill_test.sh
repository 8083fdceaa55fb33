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
fail() {
  echo "window kill test FAILED: $*" >&2
  exit 1
}
source "$(dirname "$0")/x_session.sh"
trap end_session EXIT
export TREVOLA_JOURNAL_DIR="$work/journals"

source "$(dirname "$0")/window_steps.sh"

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
