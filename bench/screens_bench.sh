#!/usr/bin/env bash
# Screens benchmark, under Xvfb: the CPU use of the window program over 10 s
# each in the full-screen editor waiting for the user (goal: at most 2 % of one
# core), in the running strip preview at step 1 with a picture in the Strip and
# in the running screen saver (goal: at most 25 % each), with the share of the
# thread that runs the program.
# Usage: screens_bench.sh PATH-TO-TREVOLA
set -euo pipefail

trevola=$(realpath "${1:?usage: screens_bench.sh PATH-TO-TREVOLA}")
seconds=10

bench_name="screens bench"
source "$(dirname "$0")/bench_session.sh"

# measure_cpu WHAT GOAL: the program's CPU use over $seconds s.
measure_cpu() {
  local before after main_before main_after
  before=$(cpu_ticks)
  main_before=$(cpu_ticks --main)
  sleep "$seconds"
  after=$(cpu_ticks)
  main_after=$(cpu_ticks --main)
  awk -v t=$((after - before)) -v m=$((main_after - main_before)) -v hz="$(getconf CLK_TCK)" \
    -v s="$seconds" -v what="$1" -v goal="$2" 'BEGIN {
      printf "%s: %.2f %% of one core, %.2f %% in the program thread (%d s; goal: at most %s %%)\n",
        what, 100 * t / hz / s, 100 * m / hz / s, s, goal }'
}

# Pastes the intro banner into the Strip at four bands (a right click at a band
# and a second one to confirm), so that the preview moves a real picture.
paste_banner_into_strip() {
  local x y band
  for band in 25 75 125 175; do
    read -r x y <<<"$(window_point 280 "$band")"
    xdotool mousemove --window "$window" "$x" "$y" sleep 0.3 click 3 sleep 0.3 click 3 sleep 0.3
  done
  read -r x y <<<"$(window_point 100 100)"
  xdotool mousemove --window "$window" "$x" "$y" sleep 0.3
}

start_xvfb
start_trevola "$trevola"
read_geometry
sleep 0.5
read -r x y <<<"$(window_point 100 100)"
xdotool mousemove --window "$window" "$x" "$y" sleep 0.3 key space
sleep 1
xdotool key space
sleep 2
measure_cpu "CPU in the full-screen editor, waiting" 2
xdotool key space
sleep 1
paste_banner_into_strip
xdotool key 6
sleep 1
measure_cpu "CPU in the running strip preview at step 1" 25
xdotool key x
sleep 1
xdotool key i
sleep 1
measure_cpu "CPU in the running screen saver" 25
xdotool key x
sleep 1
quit_trevola
exit 0
