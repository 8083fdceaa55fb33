#!/usr/bin/env bash
# Waiting-screen benchmark, under Xvfb: the CPU use of the window program while
# the album screen, the album's file-name dialog and the help screen wait for
# the user, each over 10 s, as % of one core (goal: at most 2 % each).
# Usage: waiting_screens_bench.sh PATH-TO-TREVOLA
set -euo pipefail

trevola=$(realpath "${1:?usage: waiting_screens_bench.sh PATH-TO-TREVOLA}")
seconds=10

bench_name="waiting screens bench"
source "$(dirname "$0")/bench_session.sh"

# measure LABEL: the program's CPU use over $seconds while nothing is typed.
measure() {
  local before after
  sleep 1  # let the screen finish drawing
  before=$(cpu_ticks)
  sleep "$seconds"
  after=$(cpu_ticks)
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" -v what="$1" \
    'BEGIN { printf "%-32s %.2f %% of one core (%d s)\n", what ":", 100 * t / hz / s, s }'
}

keys() {
  xdotool key --window "$window" --delay 100 "$@"
}

start_xvfb
start_trevola "$trevola"
sleep 0.5
# The pointer rests over the album's middle column while the album waits.
xdotool mousemove --window "$window" 480 360
keys space
sleep 1
keys a
measure "album screen"
keys s
measure "album file-name dialog"
keys Escape space
sleep 1
keys h
measure "help screen"
keys e
sleep 1
quit_trevola
exit 0
