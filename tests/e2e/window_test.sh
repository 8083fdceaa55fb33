#!/usr/bin/env bash
# End-to-end test of the window: starts trevola under Xvfb, leaves the title
# with a key, checks that the editor screen's colour swatches appear in the
# window in the right colours and places, then quits with "q"; once for each
# presentation path.
# Usage: window_test.sh PATH-TO-TREVOLA
set -euo pipefail

trevola=$(realpath "${1:?usage: window_test.sh PATH-TO-TREVOLA}")
tolerance=8

work=$(mktemp -d)
xvfb_pid=""
app_pid=""

fail() {
  echo "window test FAILED: $*" >&2
  [ -f "$work/shot.png" ] && echo "screenshot: kept in $work/shot.png" >&2 && keep_work=1
  exit 1
}

keep_work=0
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  if [ "$keep_work" -eq 0 ]; then rm -rf "$work"; fi
}
trap cleanup EXIT

source "$(dirname "$0")/x_session.sh"

# Keys go to the window under the pointer; keep the pointer at the window's
# top-left corner, well away from the swatches.
type_key() {
  xdotool mousemove --window "$window" 2 2
  xdotool key "$1"
}

read_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  win_x=$X win_y=$Y win_w=$WIDTH win_h=$HEIGHT
}

take_screenshot() {
  xwd -root -silent >"$work/shot.xwd" || fail "xwd could not take a screenshot"
  convert "xwd:$work/shot.xwd" "$work/shot.png"
  convert "$work/shot.png" -depth 8 "rgb:$work/shot.rgb"
  shot_w=$(identify -format '%w' "$work/shot.png")
}

# The hex colour at screenshot pixel (x, y).
colour_at() {
  local offset=$((($2 * shot_w + $1) * 3))
  od -An -tx1 -j "$offset" -N3 "$work/shot.rgb" | tr -d ' \n'
}

# Prints the window pixel where screen point (x2/2, y2/2) is shown; the screen
# fills the largest centred 4:3 rectangle of the window.
window_point() {
  awk -v w="$win_w" -v h="$win_h" -v sx="$1" -v sy="$2" 'BEGIN {
    if (w * 240 > h * 320) { sh = h; sw = int((h * 320 + 120) / 240) }
    else { sw = w; sh = int((w * 240 + 160) / 320) }
    ox = int((w - sw) / 2); oy = int((h - sh) / 2)
    printf "%d %d\n", ox + sx / 2 * sw / 320, oy + sy / 2 * sh / 200 }'
}

close_enough() {
  local got=$1 want=$2 i
  for i in 0 2 4; do
    local a=$((16#${got:i:2})) b=$((16#${want:i:2}))
    [ $((a > b ? a - b : b - a)) -le "$tolerance" ] || return 1
  done
}

# Prints nothing when every swatch shows its colour, else a line per swatch that differs.
swatch_differences() {
  local palette=(000000 0000aa 00aa00 00aaaa aa0000 aa00aa aa5500 aaaaaa
                 555555 5555ff 55ff55 55ffff ff5555 ff55ff ffff55 ffffff)
  local k j point got want
  for k in 0 1; do
    for j in $(seq 0 7); do
      # Swatch 8k+j covers pixels (176+8j, 150+25k)-(183+8j, 174+25k); twice its centre:
      point=$(window_point $((360 + 16 * j)) $((325 + 50 * k)))
      read -r px py <<<"$point"
      got=$(colour_at $((win_x + px)) $((win_y + py)))
      want=${palette[$((8 * k + j))]}
      close_enough "$got" "$want" ||
        echo "swatch $((8 * k + j)) at window ($px, $py): got #$got, want #$want"
    done
  done
}

# Waits up to 15 s for the editor screen's swatches, taking a screenshot each time.
wait_for_swatches() {
  local differences
  for _ in $(seq 75); do
    read_geometry
    take_screenshot
    differences=$(swatch_differences)
    [ -z "$differences" ] && return
    sleep 0.2
  done
  echo "$differences" >&2
  fail "swatch colours differ"
}

# Waits up to 10 s for the program's first presented frame.
wait_for_first_frame() {
  for _ in $(seq 100); do
    [ -s "$work/first-frame" ] && return
    sleep 0.1
  done
  fail "no frame presented within 10 s: $(cat "$work/trevola.log")"
}

quit_and_check_exit() {
  type_key q
  for _ in $(seq 50); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "trevola still running 5 s after q"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "trevola exited with status $status: $(cat "$work/trevola.log")"
}

check_presentation() {
  local shown
  shown=$(awk '{ print $2 }' "$work/first-frame" 2>/dev/null)
  [ "$shown" = "$1" ] || fail "asked for the $1 presentation, got '${shown}'"
}

test_presentation() {
  rm -rf "$work/run" "$work/first-frame"
  start_trevola "$trevola" TREVOLA_PRESENTATION="$1" TREVOLA_FIRST_FRAME_LOG="$work/first-frame"
  wait_for_first_frame
  type_key space
  wait_for_swatches
  quit_and_check_exit
  check_presentation "$1"
  echo "window test passed, $1 presentation (window ${win_w}x${win_h} at ${win_x},${win_y})"
}

start_xvfb
test_presentation software
test_presentation accelerated
