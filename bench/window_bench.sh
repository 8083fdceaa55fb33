#!/usr/bin/env bash
# Window benchmark, under Xvfb:
#   idle CPU use on the editor screen over 10 s, as % of one core (goal: at most 2 %);
#   time from process start to the first frame shown;
#   with --latency also input latency while a stroke is dragged over the picture
#   area: from each mouse event's arrival to the first frame after the program
#   read the mouse (median and 95th percentile).
# Usage: window_bench.sh [--latency] PATH-TO-TREVOLA
set -euo pipefail

latency=0
if [ "${1:-}" = "--latency" ]; then
  latency=1
  shift
fi
trevola=$(realpath "${1:?usage: window_bench.sh [--latency] PATH-TO-TREVOLA}")
idle_seconds=10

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
  echo "window bench: $*" >&2
  exit 1
}

source "$(dirname "$0")/../tests/e2e/x_session.sh"

start_bench_trevola() {
  start_trevola "$trevola" TREVOLA_FIRST_FRAME_LOG="$work/first-frame" \
    TREVOLA_LATENCY_LOG="$work/latency"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  win_w=$WIDTH win_h=$HEIGHT
}

# utime + stime of the program, in clock ticks.
cpu_ticks() {
  sed 's/^.*) //' "/proc/$app_pid/stat" | awk '{ print $12 + $13 }'
}

measure_idle_cpu() {
  local before after
  before=$(cpu_ticks)
  sleep "$idle_seconds"
  after=$(cpu_ticks)
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$idle_seconds" \
    'BEGIN { printf "idle CPU on the editor screen: %.2f %% of one core (%d s)\n", 100 * t / hz / s, s }'
}

report_first_frame() {
  [ -s "$work/first-frame" ] || fail "no first-frame figure written"
  awk '{ printf "first frame shown: %.1f ms after process start (%s presentation)\n", $1 / 1000, $2 }' "$work/first-frame"
}

# The program's peak resident set, from the kernel's high-water mark.
report_peak_rss() {
  awk '/^VmHWM:/ { printf "peak RSS: %.1f MB\n", $2 / 1024 }' "/proc/$app_pid/status"
}

# Window pixel of screen pixel (x, y), through the centred 4:3 letterbox.
window_point() {
  awk -v w="$win_w" -v h="$win_h" -v sx="$1" -v sy="$2" 'BEGIN {
    if (w * 240 > h * 320) { sh = h; sw = int((h * 320 + 120) / 240) }
    else { sw = w; sh = int((w * 240 + 160) / 320) }
    printf "%d %d\n", int((w - sw) / 2) + (sx + 0.5) * sw / 320, int((h - sh) / 2) + (sy + 0.5) * sh / 200 }'
}

# A zigzag stroke over the picture area (screen 0..239 x 0..149), one xdotool
# run: button down, a move every 5 ms, button up.
drag_stroke() {
  local steps=400 args=() i x y
  read -r x y <<<"$(window_point 10 10)"
  args+=(mousemove --window "$window" "$x" "$y" sleep 0.2 mousedown 1)
  for i in $(seq 0 $((steps - 1))); do
    read -r x y <<<"$(window_point $((10 + i * 220 / steps)) $((10 + (i * 13) % 130)))"
    args+=(mousemove --window "$window" "$x" "$y" sleep 0.005)
  done
  args+=(mouseup 1)
  xdotool "${args[@]}"
}

report_latency() {
  local sorted="$work/latency.sorted"
  [ -s "$work/latency" ] || fail "no latency figures written (does the program read the mouse?)"
  grep '^mouse ' "$work/latency" | awk '{ print $2 }' | sort -n >"$sorted"
  awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "no mouse latency figures"; exit }
    p50 = v[int((NR + 1) * 0.50)]; i = int(NR * 0.95 + 0.999); if (i > NR) i = NR
    printf "mouse latency while dragging: median %.2f ms, p95 %.2f ms, max %.2f ms (%d events)\n",
      p50 / 1000, v[i] / 1000, v[NR] / 1000, NR }' "$sorted"
}

quit_trevola() {
  xdotool mousemove --window "$window" 2 2 key q
  for _ in $(seq 50); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

start_xvfb
start_bench_trevola
sleep 0.5
xdotool mousemove --window "$window" 2 2 key space
sleep 2
measure_idle_cpu
report_first_frame
if [ "$latency" -eq 1 ]; then
  ticks_before=$(cpu_ticks)
  start_ns=$(date +%s%N)
  drag_stroke
  ticks_after=$(cpu_ticks)
  awk -v t=$((ticks_after - ticks_before)) -v hz="$(getconf CLK_TCK)" \
    -v s="$((($(date +%s%N) - start_ns) / 1000000))" \
    'BEGIN { printf "CPU while drawing the stroke: %.1f %% of one core (%.1f s)\n", 100 * t / hz / (s / 1000), s / 1000 }'
  sleep 0.5
fi
report_peak_rss
quit_trevola
[ "$latency" -eq 1 ] && report_latency
exit 0
