#!/usr/bin/env bash
# Prints the play script of a scripted drawing session of MINUTES minutes:
# continuous dragging (a move every 14 ms, a frame's worth, with a colour
# change and a stroke every 2 s). Shared by journal_bench.sh and history_bench.sh.
# Usage: bench/drawing_script.sh MINUTES
set -euo pipefail
awk -v minutes="${1:?usage: drawing_script.sh MINUTES}" 'BEGIN {
  print "key space"
  strokes = minutes * 21  # a stroke with its colour click lasts about 2.9 s
  for (s = 0; s < strokes; s++) {
    printf "click left %d %d\n", 180 + 8 * (s % 8), 160 + 25 * (int(s / 8) % 2)
    print "move 20 20"; print "press left"
    for (i = 0; i < 140; i++) {
      x = 10 + (i * 7 + s * 13) % 220; y = 10 + (i * 3 + s * 5) % 140
      printf "move %d %d\nwait 14\n", x, y
    }
    print "release"
  }
}'
