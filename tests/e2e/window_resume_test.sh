#!/usr/bin/env bash
# Nothing is lost to a stray "q", and a user who started from the menu sees
# what the journal says: under Xvfb, paints a cell and quits with "q"; then
# `trevola --resume` opens the window on the painted cell and stays open,
# taking input that its own journal keeps. Last, a journal folder that cannot
# be made is reported in the window's title.
# Usage: window_resume_test.sh PATH-TO-TREVOLA PATH-TO-TREVOLA-PLAY
set -euo pipefail

trevola=$(realpath "${1:?usage: window_resume_test.sh TREVOLA TREVOLA-PLAY}")
play=$(realpath "${2:?usage: window_resume_test.sh TREVOLA TREVOLA-PLAY}")
work=$(mktemp -d)
fail() {
  echo "window resume test FAILED: $*" >&2
  exit 1
}
source "$(dirname "$0")/x_session.sh"
trap end_session EXIT
source "$(dirname "$0")/window_steps.sh"
export TREVOLA_JOURNAL_DIR="$work/journals"

wait_for_end() {
  for _ in $(seq 50); do
    kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid" || true; app_pid=""; return; }
    sleep 0.1
  done
  fail "$1"
}

start_xvfb
start_trevola "$trevola"
sleep 1
point_at 2 2
xdotool key space
sleep 0.5
paint_at 30 30
point_at 2 2
xdotool key q
wait_for_end "\"q\" did not end trevola"

rm -rf "$work/run"
printf '#!/bin/sh\nexec "%s" --resume\n' "$trevola" >"$work/resume"
chmod +x "$work/resume"
start_trevola "$work/resume"
sleep 1.5
kill -0 "$app_pid" 2>/dev/null || fail "the resumed session ended at once: $(cat "$work/trevola.log")"
paint_at 60 60
kill_hard
[ "$(ls "$TREVOLA_JOURNAL_DIR"/*.trvj | wc -l)" = 2 ] || fail "the resumed session kept no journal"
[ "$(replayed_pixel 30 30)" = 12 ] || fail "the resumed session lost the cell painted before \"q\""
[ "$(replayed_pixel 60 60)" = 12 ] || fail "the resumed session did not take the new input"
echo "window resume test: \"q\" undone, the window stayed open and took input"

rm -rf "$work/run"
: >"$work/not-a-folder"
export TREVOLA_JOURNAL_DIR="$work/not-a-folder/sessions"
start_trevola "$trevola"
point_at 2 2
xdotool key space  # the first input, when the journal is made
title=""
for _ in $(seq 50); do
  title=$(xdotool getwindowname "$window")
  case "$title" in *"No session journal in"*) break ;; esac
  sleep 0.1
done
case "$title" in
  *"No session journal in"*) ;;
  *) fail "the window's title does not say the journal is missing: '$title'" ;;
esac
echo "window resume test passed: the title said: $title"
