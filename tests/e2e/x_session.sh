# Shared by the window test and the window benchmark (source it): starts Xvfb on
# a free display and the window program in an empty directory under $work.
# The caller sets $work and defines fail MESSAGE; these set $xvfb_pid, $app_pid
# and $window.

# start_xvfb [WIDTHxHEIGHT]: the desktop size, 1280x1024 unless given.
start_xvfb() {
  # Xvfb picks a free display itself and writes its number to the file.
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
}

# start_trevola PROGRAM [NAME=VALUE ...]: the environment settings go to the program only.
start_trevola() {
  local program=$1
  shift
  mkdir -p "$work/run"
  # The session journals go with the run, not into the user's state folder.
  export TREVOLA_JOURNAL_DIR=${TREVOLA_JOURNAL_DIR:-$work/journals}
  (cd "$work/run" && exec env "$@" "$program") >"$work/trevola.log" 2>&1 &
  app_pid=$!
  window=""
  for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || fail "trevola ended before its window appeared: $(cat "$work/trevola.log")"
    window=$(xdotool search --onlyvisible --name '^TREVOLA( - .*)?$' 2>/dev/null | head -n1) || true
    [ -n "$window" ] && return
    sleep 0.1
  done
  fail "no window named TREVOLA within 10 s: $(cat "$work/trevola.log")"
}

# end_session: for `trap end_session EXIT`; stops the program and Xvfb and removes $work.
end_session() {
  [ -n "${app_pid:-}" ] && kill -9 "$app_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
