#!/usr/bin/env bash
# Window benchmark under Xvfb, on the editor screen, against the targets of a
# lean window:
#   peak RSS (at most 30 MB without a GPU), time from process start to the
#   first frame (median of several starts; at most 100 ms without a GPU), idle
#   CPU over 10 s (at most 1 % of one core);
#   with --latency, a stroke dragged over the picture area: CPU use (at most
#   15 % of one core without a GPU) and input-to-frame latency (p95 at most
#   15 ms), and pointer-to-screen latency, from each motion event to the
#   present that shows the pointer there (p95 at most 3 ms);
#   then "r" pressed 12 times, 250 ms apart, each flipping the whole Canvas
#   with the stroke on it: CPU use and key-to-frame latency;
#   with --full-screen, all of it in full screen on a large desktop (without a
#   window manager to take Alt+Enter, the window is resized to the desktop).
# TREVOLA_PRESENTATION in the environment reaches the program (software,
# accelerated), to compare the presentation paths.
# Usage: window_bench.sh [--latency] [--full-screen] [--starts N] PATH-TO-TREVOLA
set -euo pipefail

latency=0
full_screen=0
starts=5
desktop=1280x1024
while [ $# -gt 1 ]; do
  case "$1" in
    --latency) latency=1 ;;
    --full-screen) full_screen=1 desktop=2560x1600 ;;
    --starts) starts=$2; shift ;;
    *) break ;;
  esac
  shift
done
trevola=$(realpath "${1:?usage: window_bench.sh [--latency] [--full-screen] [--starts N] PATH-TO-TREVOLA}")
idle_seconds=10
missed=0

bench_name="window bench"
source "$(dirname "$0")/bench_session.sh"

# report NAME VALUE UNIT LIMIT: the figure against its target; a miss is noted.
report() {
  local verdict=ok
  if ! awk -v v="$2" -v l="$4" 'BEGIN { exit !(v <= l) }'; then
    verdict=MISSED
    missed=1
  fi
  printf '%-34s %8.2f %-12s target <= %s: %s\n' "$1" "$2" "$3" "$4" "$verdict"
}

start_bench_trevola() {
  rm -rf "$work/run" "$work/first-frame" "$work/latency"
  start_trevola "$trevola" TREVOLA_FIRST_FRAME_LOG="$work/first-frame" \
    TREVOLA_LATENCY_LOG="$work/latency"
  read_geometry
}

# cpu_percent TICKS MILLISECONDS
cpu_percent() {
  awk -v t="$1" -v hz="$(getconf CLK_TCK)" -v ms="$2" 'BEGIN { printf "%.2f", 100 * t / hz / (ms / 1000) }'
}

now_ms() {
  echo $(($(date +%s%N) / 1000000))
}

measure_idle_cpu() {
  local before after
  before=$(cpu_ticks)
  sleep "$idle_seconds"
  after=$(cpu_ticks)
  report "idle CPU (% of one core)" "$(cpu_percent $((after - before)) $((idle_seconds * 1000)))" "%" 1
}

# The first frame of the running program, in ms after its start.
first_frame_ms() {
  for _ in $(seq 50); do
    [ -s "$work/first-frame" ] && break
    sleep 0.1
  done
  [ -s "$work/first-frame" ] || fail "no first-frame figure written"
  awk '{ printf "%.1f\n", $1 / 1000 }' "$work/first-frame"
}

presentation_used() {
  awk '{ print $2 }' "$work/first-frame"
}

# Starts the program several times more and reports the median and the
# slowest first frame of all the starts.
measure_first_frames() {
  local all=("$1") i
  for i in $(seq 2 "$starts"); do
    start_bench_trevola
    all+=("$(first_frame_ms)")
    stop_trevola
  done
  local sorted
  sorted=$(printf '%s\n' "${all[@]}" | sort -n)
  report "first frame, median of $starts starts" "$(echo "$sorted" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')" ms 100
  printf '%-34s %8.2f ms\n' "first frame, slowest" "$(echo "$sorted" | tail -n1)"
}

# A zigzag over the picture area (screen 0..239 x 0..149), one xdotool run: a
# move every 5 ms for 400 moves; with --press, as a stroke with the left button
# held from the first move to the last.
zigzag() {
  local steps=400 args=() i x y
  read -r x y <<<"$(window_point 10 10)"
  args+=(mousemove --window "$window" "$x" "$y" sleep 0.2)
  [ "${1:-}" = --press ] && args+=(mousedown 1)
  for i in $(seq 0 $((steps - 1))); do
    read -r x y <<<"$(window_point $((10 + i * 220 / steps)) $((10 + (i * 13) % 130)))"
    args+=(mousemove --window "$window" "$x" "$y" sleep 0.005)
  done
  [ "${1:-}" = --press ] && args+=(mouseup 1)
  xdotool "${args[@]}"
}

measure_stroke() {
  local before start
  before=$(cpu_ticks)
  start=$(now_ms)
  zigzag --press
  report "CPU while dragging a stroke" "$(cpu_percent $(($(cpu_ticks) - before)) $(($(now_ms) - start)))" "%" 15
  sleep 0.5
}

# The program hides its pointer while it paints a stroke, so the pointer is
# followed with the buttons up: the same zigzag over the Canvas.
measure_pointer_drag() {
  local before start
  before=$(cpu_ticks)
  start=$(now_ms)
  zigzag
  printf '%-34s %8.2f %%\n' "CPU while dragging the pointer" "$(cpu_percent $(($(cpu_ticks) - before)) $(($(now_ms) - start)))"
  sleep 0.5
}

# "r" flips the Canvas; held down it flips it once a frame or so.
measure_canvas_flips() {
  local before start
  xdotool mousemove --window "$window" 2 2
  before=$(cpu_ticks)
  start=$(now_ms)
  xdotool key --delay 250 --repeat 12 r
  printf '%-34s %8.2f %%\n' "CPU while flipping the Canvas" "$(cpu_percent $(($(cpu_ticks) - before)) $(($(now_ms) - start)))"
  sleep 0.5
}

go_full_screen() {
  xdotool mousemove --window "$window" 2 2 key alt+Return
  sleep 1
  read_geometry
  if [ "${win_w}x${win_h}" != "$desktop" ]; then
    xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" "${desktop%x*}" "${desktop#*x}"
    sleep 0.5
    read_geometry
  fi
}

# latency_line KIND TARGET-NAME [LIMIT]: p95 against the target (15 ms unless
# given), then median, max, count.
latency_line() {
  local sorted="$work/latency.$1"
  grep "^$1 " "$work/latency" | awk '{ print $2 }' | sort -n >"$sorted"
  read -r count p50 p95 max <<<"$(awk '{ v[NR] = $1 } END {
    i = int(NR * 0.95 + 0.999); if (i > NR) i = NR
    printf "%d %.2f %.2f %.2f\n", NR, v[int((NR + 1) * 0.50)] / 1000, v[i] / 1000, v[NR] / 1000 }' "$sorted")"
  [ "$count" -gt 0 ] || fail "no $1 latency figures"
  report "$2" "$p95" ms "${3:-15}"
  printf '%-34s %8.2f ms (median), %.2f ms (max), %d events\n' "" "$p50" "$max" "$count"
}

report_latency() {
  [ -s "$work/latency" ] || fail "no latency figures written (does the program read the mouse?)"
  latency_line mouse "mouse to frame while dragging, p95"
  latency_line pointer "pointer to screen while dragging, p95" 3
  latency_line key "key to frame while flipping, p95"
}

# VmHWM: the kernel's high-water mark of the resident set.
peak_rss_mb() {
  awk '/^VmHWM:/ { printf "%.1f\n", $2 / 1024 }' "/proc/$app_pid/status"
}

stop_trevola() {
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

start_xvfb "$desktop"
echo "desktop $desktop, load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors"
start_bench_trevola
first=$(first_frame_ms)
sleep 0.5
xdotool mousemove --window "$window" 2 2 key space
sleep 2
[ "$full_screen" -eq 1 ] && go_full_screen
echo "window ${win_w}x${win_h}, $(presentation_used) presentation"
measure_idle_cpu
if [ "$latency" -eq 1 ]; then
  measure_stroke
  measure_pointer_drag
  measure_canvas_flips
fi
report "peak RSS" "$(peak_rss_mb)" MB 30
quit_trevola
[ "$latency" -eq 1 ] && report_latency
measure_first_frames "$first"
exit "$missed"
