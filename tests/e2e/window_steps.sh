# Shared by the window tests that drive a session (source it after x_session.sh):
# pointing at screen pixels, clicks, a hard kill, and the screen the newest
# journal replays to. The caller sets $work, $play and $TREVOLA_JOURNAL_DIR.

# Sets X and Y to the window's place on the desktop and px, py to the window
# pixel that shows the middle of screen pixel (x, y) of the 320 x 200 screen.
find_in_window() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  read -r px py < <(awk -v w="$WIDTH" -v h="$HEIGHT" -v sx="$1" -v sy="$2" 'BEGIN {
    if (w * 240 > h * 320) { sh = h; sw = int((h * 320 + 120) / 240) }
    else { sw = w; sh = int((w * 240 + 160) / 320) }
    printf "%d %d\n", int((w - sw) / 2) + (sx + 0.5) * sw / 320, int((h - sh) / 2) + (sy + 0.5) * sh / 200 }')
}

# Moves the pointer to screen pixel (x, y) of the 320 x 200 screen.
point_at() {
  find_in_window "$1" "$2"
  xdotool mousemove --window "$window" "$px" "$py"
}

# The colour the window shows at screen pixel (x, y), as hex RGB such as ff5555.
window_colour() {
  find_in_window "$1" "$2"
  xwd -root -silent >"$work/shot.xwd" || fail "xwd could not take a screenshot"
  convert "xwd:$work/shot.xwd" -crop "1x1+$((X + px))+$((Y + py))" -depth 8 "rgb:-" | od -An -tx1 |
    tr -d ' \n'
}
click() { point_at "$2" "$3"; sleep 0.1; xdotool click "$1"; sleep 0.3; }

# The colour index at (x, y) of the screen that journal FILE replays to: journal_pixel FILE X Y.
journal_pixel() {
  "$play" --journal "$1" --screen "$work/replayed.raw" --force 2>"$work/play.log" ||
    fail "trevola-play --journal failed: $(cat "$work/play.log")"
  od -An -tu1 -j $(($3 * 320 + $2)) -N1 "$work/replayed.raw" | tr -d ' '
}

# The colour index at (x, y) of the screen that the newest journal replays to.
replayed_pixel() {
  journal_pixel "$(ls "$TREVOLA_JOURNAL_DIR"/*.trvj | sort | tail -n1)" "$1" "$2"
}

# Xvfb and the program, past its title into the editor.
start_editor() {
  start_xvfb
  start_trevola "$1"
  sleep 1
  point_at 2 2
  xdotool key space
  sleep 0.5
}

kill_hard() {
  sleep 1.5  # more than the journal's flush interval
  kill -9 "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}


# Paints a cell in colour 12 at screen pixel (x, y).
paint_at() {
  click 1 210 185  # swatch 12
  point_at "$1" "$2"
  xdotool mousedown 1; sleep 0.3; xdotool mouseup 1; sleep 0.2
}
