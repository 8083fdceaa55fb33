#!/usr/bin/env bash
# The history window under Xvfb: a session clears the Canvas, paints two
# cells, far apart in time, and quits; `trevola --history` opens it, goes to
# the end, steps back before the second cell, writes that moment as a PNG and
# carries on from it with Enter in the same window. The carried-on session's journal replays to
# the first cell without the second, and the old journal is unchanged.
# Usage: window_history_test.sh PATH-TO-TREVOLA PATH-TO-TREVOLA-PLAY
set -euo pipefail

trevola=$(realpath "${1:?usage: window_history_test.sh TREVOLA TREVOLA-PLAY}")
play=$(realpath "${2:?usage: window_history_test.sh TREVOLA TREVOLA-PLAY}")
work=$(mktemp -d)
fail() {
  echo "window history test FAILED: $*" >&2
  exit 1
}
source "$(dirname "$0")/x_session.sh"
source "$(dirname "$0")/window_steps.sh"
trap end_session EXIT
export TREVOLA_JOURNAL_DIR="$work/journals"

start_editor "$trevola"
# The Canvas starts with the title's letters in random colours: "c" clears it,
# so that no cell is colour 12 before it is painted.
xdotool key c
sleep 0.3
paint_at 30 30
sleep 6
paint_at 150 120
sleep 0.3
point_at 2 2
xdotool key q
for _ in $(seq 50); do
  kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid" || true; app_pid=""; break; }
  sleep 0.1
done
[ -z "$app_pid" ] || fail "\"q\" did not end trevola"
old=$(ls "$TREVOLA_JOURNAL_DIR"/*.trvj)
old_sum=$(sha256sum "$old")

rm -rf "$work/run"
printf '#!/bin/sh\nexec "%s" --history\n' "$trevola" >"$work/history"
chmod +x "$work/history"
start_trevola "$work/history"
# Waits until the window's title matches the pattern; fails with MESSAGE after 10 s.
wait_for_title() {
  for _ in $(seq 100); do
    title=$(xdotool getwindowname "$window")
    # shellcheck disable=SC2053
    [[ $title == $1 ]] && return
    sleep 0.1
  done
  fail "$2: the title is '$title'"
}
wait_for_title "*history at*" "the window's title shows no moment"
[[ $title != *"making frames"* ]] || wait_for_title "*[0-9]x" "the frames were not made"
# The moment shown and the session's length, in milliseconds, from the title.
title_ms() {
  xdotool getwindowname "$window" |
    sed -n 's/.*history at \([0-9]*\):\([0-9]*\)\.\([0-9]*\) of \([0-9]*\):\([0-9]*\)\.\([0-9]*\).*/\1 \2 \3 \4 \5 \6/p' |
    awk '{ printf "%d %d\n", ($1 * 60 + $2) * 1000 + $3, ($4 * 60 + $5) * 1000 + $6 }'
}
# The colour index at (x, y) of the screen the old journal gives at MS ms of
# session time, as trevola-play --until replays it: pixel_at MS X Y.
pixel_at() {
  "$play" --journal "$old" --until "$1" --screen "$work/until.raw" --force 2>"$work/play.log" ||
    fail "trevola-play --until failed: $(cat "$work/play.log")"
  od -An -tu1 -j $(($3 * 320 + $2)) -N1 "$work/until.raw" | tr -d ' '
}
for _ in $(seq 50); do
  xdotool key --window "$window" End
  sleep 0.2
  read -r at length < <(title_ms)
  [ "$at" = "$length" ] && break
done
[ "$at" = "$length" ] || fail "End did not go to the end: '$(xdotool getwindowname "$window")'"
# Steps back a second at a time to the first moment after the first cell and
# before the second: session time follows the program's clock, not the
# test's sleeps, so the journal tells where that is.
wanted=""
for _ in $(seq 9); do
  shown=$at
  xdotool key --window "$window" Left
  for _ in $(seq 50); do
    read -r at length < <(title_ms)
    [ "$at" != "$shown" ] && break
    sleep 0.1
  done
  if [ "$(pixel_at "$at" 150 120)" != 12 ] && [ "$(pixel_at "$at" 30 30)" = 12 ]; then
    wanted=$at
    break
  fi
done
[ -n "$wanted" ] || fail "no moment between the two cells: $(xdotool getwindowname "$window")"
xdotool key --window "$window" s
for _ in $(seq 50); do
  ls "$work/run"/*-at-*.png >/dev/null 2>&1 && break
  sleep 0.1
done
pictures=$(ls "$work/run"/*-at-*.png 2>/dev/null | wc -l)
[ "$pictures" = 1 ] || fail "s wrote no picture of the moment: $(ls "$work/run") $(cat "$work/trevola.log")"
xdotool key --window "$window" Return
wait_for_title "TREVOLA*Resumed*" "Enter did not carry on in the window"
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || fail "carrying on ended the window: $(cat "$work/trevola.log")"
point_at 250 20  # input, so that the carried-on session keeps a journal
sleep 0.3
point_at 260 30
kill_hard
[ "$(ls "$TREVOLA_JOURNAL_DIR"/*.trvj | wc -l)" = 2 ] || fail "the carried-on session kept no journal"
[ "$(sha256sum "$old")" = "$old_sum" ] || fail "carrying on changed the old journal"
newest=$(ls "$TREVOLA_JOURNAL_DIR"/*.trvj | sort | tail -n1)
[ "$(journal_pixel "$newest" 30 30)" = 12 ] || fail "the carried-on session lost the first cell"
[ "$(journal_pixel "$newest" 150 120)" != 12 ] ||
  fail "the carried-on session has the cell painted after the moment ($at of $length ms)"
[ "$(journal_pixel "$old" 150 120)" = 12 ] || fail "the old session lost its second cell"
echo "window history test passed: carried on before the second cell; title was: $title"
