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

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "screens bench: $*" >&2
  exit 1
}

source "$(dirname "$0")/../tests/e2e/x_session.sh"

# utime + stime of the program, in clock ticks: all its threads, or with
# --main only the thread that runs the program.
cpu_ticks() {
  local stat="/proc/$app_pid/stat"
  [ "${1:-}" = "--main" ] && stat="/proc/$app_pid/task/$app_pid/stat"
  sed 's/^.*) //' "$stat" | awk '{ print $12 + $13 }'
}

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

# Window pixel of screen pixel (x, y), through the centred 4:3 letterbox.
window_point() {
  awk -v w="$win_w" -v h="$win_h" -v sx="$1" -v sy="$2" 'BEGIN {
    if (w * 240 > h * 320) { sh = h; sw = int((h * 320 + 120) / 240) }
    else { sw = w; sh = int((w * 240 + 160) / 320) }
    printf "%d %d\n", int((w - sw) / 2) + (sx + 0.5) * sw / 320, int((h - sh) / 2) + (sy + 0.5) * sh / 200 }'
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
eval "$(xdotool getwindowgeometry --shell "$window")"
win_w=$WIDTH win_h=$HEIGHT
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
xdotool mousemove --window "$window" 2 2 key q 2>/dev/null || true
for _ in $(seq 50); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end on q"
wait "$app_pid" 2>/dev/null || true
app_pid=""
exit 0
