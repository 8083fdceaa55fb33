#!/usr/bin/env bash
# Save/load dialog benchmark, under Xvfb: the window program's CPU use while
# the dialog waits for input, and while its overwrite prompt waits, each over
# 10 s as % of one core (goal: at most 2 % each). Both loops poll without
# pause; their passes cost virtual time, which the window paces to the clock.
# Usage: dialog_bench.sh PATH-TO-TREVOLA
set -euo pipefail

trevola=$(realpath "${1:?usage: dialog_bench.sh PATH-TO-TREVOLA}")
idle_seconds=10

bench_name="dialog bench"
source "$(dirname "$0")/bench_session.sh"

# measure_cpu WHAT: the program's CPU time over the next $idle_seconds.
measure_cpu() {
  local before after
  before=$(cpu_ticks)
  sleep "$idle_seconds"
  after=$(cpu_ticks)
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$idle_seconds" -v what="$1" \
    'BEGIN { printf "CPU while %s waits: %.2f %% of one core (%d s)\n", what, 100 * t / hz / s, s }'
}

keys() {
  xdotool key --window "$window" --delay 100 "$@"
  sleep 1
}

start_xvfb
start_trevola "$trevola"
sleep 0.5
xdotool mousemove --window "$window" 2 2
keys space
sleep 1
# The ANSI dialog; then a name, saved, so that the next save asks first.
keys Tab
measure_cpu "the save/load dialog"
keys b e n c h Return
sleep 1
[ -f "$work/run/bench.ans" ] || fail "the dialog did not write bench.ans"
keys Tab Return
measure_cpu "the overwrite prompt"
keys c Escape
quit_trevola
exit 0
