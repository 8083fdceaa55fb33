# What the window benchmarks share, sourced after setting bench_name: a work
# folder removed at exit together with Xvfb and the program, fail, the X session
# helpers, the program's CPU ticks and the window's geometry.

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
  echo "$bench_name: $*" >&2
  exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/x_session.sh"

# utime + stime of the program, in clock ticks: all its threads, or with
# --main only the thread that runs the program.
cpu_ticks() {
  local stat="/proc/$app_pid/stat"
  [ "${1:-}" = "--main" ] && stat="/proc/$app_pid/task/$app_pid/stat"
  sed 's/^.*) //' "$stat" | awk '{ print $12 + $13 }'
}

read_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  win_w=$WIDTH win_h=$HEIGHT
}

# Window pixel of screen pixel (x, y), through the centred 4:3 letterbox.
window_point() {
  awk -v w="$win_w" -v h="$win_h" -v sx="$1" -v sy="$2" 'BEGIN {
    if (w * 240 > h * 320) { sh = h; sw = int((h * 320 + 120) / 240) }
    else { sw = w; sh = int((w * 240 + 160) / 320) }
    printf "%d %d\n", int((w - sw) / 2) + (sx + 0.5) * sw / 320, int((h - sh) / 2) + (sy + 0.5) * sh / 200 }'
}

# Types "q" with the pointer in the window's corner and waits for the program
# to end; fails when it does not.
quit_trevola() {
  xdotool mousemove --window "$window" 2 2 key q 2>/dev/null || true  # the window may go first
  for _ in $(seq 50); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "the program did not end on q"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}
