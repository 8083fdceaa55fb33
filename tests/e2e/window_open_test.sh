#!/usr/bin/env bash
# `trevola --menu FILE.trv`, as the desktop's "Open with" runs it, opens the
# window in FILE's folder with its Strip loaded: under Xvfb the window shows
# the Strip in the StripColumn, the session's journal replays to it, and a
# file saved from the dialog lands beside FILE, not in ~/TREVOLA.
# Usage: window_open_test.sh PATH-TO-TREVOLA PATH-TO-TREVOLA-PLAY
set -euo pipefail

trevola=$(realpath "${1:?usage: window_open_test.sh TREVOLA TREVOLA-PLAY}")
play=$(realpath "${2:?usage: window_open_test.sh TREVOLA TREVOLA-PLAY}")
work=$(mktemp -d)
fail() {
  echo "window open test FAILED: $*" >&2
  exit 1
}
source "$(dirname "$0")/x_session.sh"
trap end_session EXIT
source "$(dirname "$0")/window_steps.sh"
export TREVOLA_JOURNAL_DIR="$work/journals"

# A one-strip TRV file of colour 12 all over: the strip count, 64 run words,
# 63 runs of 126 pairs and one of 62, each pair upper and lower colour 12.
mkdir -p "$work/pictures"
{
  printf '\001\000\100\000'
  for _ in $(seq 63); do printf '\175\146'; done
  printf '\075\146'
} >"$work/pictures/red.trv"

mkdir -p "$work/home"
printf '#!/bin/sh\nHOME="%s" exec "%s" --menu "%s"\n' "$work/home" "$trevola" "$work/pictures/red.trv" \
  >"$work/open"
chmod +x "$work/open"
start_xvfb
start_trevola "$work/open"

shown=""
for _ in $(seq 50); do
  shown=$(window_colour 280 20)
  [ "$shown" = ff5555 ] && break
  sleep 0.2
done
[ "$shown" = ff5555 ] || fail "the StripColumn shows #$shown, not the file's colour 12: $(cat "$work/trevola.log")"
[ "$(window_colour 250 190)" = ff5555 ] || fail "the Strip is not loaded whole"
# The dialog keeps the name it loaded: Tab and Enter export red.ans beside red.trv.
point_at 2 2
xdotool key Tab
sleep 0.3
xdotool key Return
for _ in $(seq 50); do
  [ -s "$work/pictures/red.ans" ] && break
  sleep 0.1
done
[ -s "$work/pictures/red.ans" ] || fail "the export did not land in the file's folder: $(ls "$work/pictures" "$work/run" 2>&1)"
[ ! -e "$work/home/TREVOLA" ] || fail "--menu with a FILE made ~/TREVOLA"
kill_hard
[ "$(replayed_pixel 280 20)" = 12 ] || fail "the journal does not replay to the loaded Strip"
echo "window open test passed: the window showed the Strip of red.trv, saved beside it, and its journal replays to it"
