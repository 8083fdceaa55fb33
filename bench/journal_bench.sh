#!/usr/bin/env bash
# The session journal's figures on a scripted drawing session: a 10-minute
# session of continuous dragging (a move every 14 ms, a frame's worth, with a
# colour change and a stroke every 2 s), recorded with trevola-play --record.
# Prints the journal's bytes per minute (target: at most 2 MB an hour, 34,953
# bytes a minute), the replay's speed against real time, and the time-lapse
# at the defaults (target: at most 10 s and 2 MB).
# Usage: bench/journal_bench.sh build/trevola-play [MINUTES]
set -euo pipefail
play=$(realpath "${1:?usage: journal_bench.sh TREVOLA-PLAY [MINUTES]}")
minutes=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v minutes="$minutes" 'BEGIN {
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
}' >"$work/drawing.play"

seconds() { date +%s.%N; }
t0=$(seconds)
"$play" --seed 3600 --dir "$work" --record "$work/session.trvj" "$work/drawing.play"
t1=$(seconds)
"$play" --journal "$work/session.trvj" --screen "$work/end.raw"
t2=$(seconds)
"$play" --journal "$work/session.trvj" --gif "$work/lapse.gif" 2>"$work/gif.log"
t3=$(seconds)

bytes=$(stat -c %s "$work/session.trvj")
# The session's own length, from the time-lapse's last line (M:SS).
length=$(tr '\r' '\n' <"$work/gif.log" | sed -n 's/.*time-lapse of \([0-9]*\):\([0-9]*\):.*/\1 \2/p' | tail -n1)
minutes=$(awk -v l="$length" 'BEGIN { split(l, p, " "); print p[1] + p[2] / 60 }')
gif=$(stat -c %s "$work/lapse.gif")
awk -v b="$bytes" -v m="$minutes" -v rec="$(echo "$t1 - $t0" | bc)" -v rep="$(echo "$t2 - $t1" | bc)" \
    -v gt="$(echo "$t3 - $t2" | bc)" -v g="$gif" 'BEGIN {
  perMinute = b / m
  printf "journal: %d bytes for %.1f min of dragging, %d bytes a minute (target <= 34953): %s\n",
    b, m, perMinute, perMinute <= 34953 ? "ok" : "MISSED"
  printf "replay: %.2f s for %.1f min of session, %.0f x real time (the live scripted run took %.2f s)\n",
    rep, m, m * 60 / rep, rec
  printf "time-lapse: %.2f s, %d bytes (targets <= 10 s, <= 2 MB): %s\n", gt, g,
    (gt <= 10 * m / 10 && g <= 2097152 * m / 10) ? "ok" : "MISSED"
}'
tail -c 200 "$work/gif.log" | tr '\r' '\n' | tail -n1
