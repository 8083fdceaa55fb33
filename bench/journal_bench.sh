#!/usr/bin/env bash
# The session journal's figures on a scripted drawing session: a 10-minute
# session of continuous dragging (a move every 14 ms, a frame's worth, with a
# colour change and a stroke every 2 s), recorded with trevola-play --record.
# Prints the journal's bytes per minute (target: at most 2 MB an hour, 34,953
# bytes a minute), its records and blocks per minute, the replay's speed
# against real time, and the time-lapse at the defaults (target: at most 10 s
# and 2 MB). Then the same figures for one long drag (a single press held for
# a minute), and the cost of syncing a block: fdatasync after appending a
# block of the drag's average size, 400 times, in the journal folder
# (JOURNAL_DIR, default the temporary folder), as the window does at most
# four times a second. Idle CPU with the journal on is window_bench.sh's.
# Usage: bench/journal_bench.sh build/trevola-play [MINUTES]
set -euo pipefail
play=$(realpath "${1:?usage: journal_bench.sh TREVOLA-PLAY [MINUTES]}")
minutes=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$(dirname "$0")/drawing_script.sh" "$minutes" >"$work/drawing.play"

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

# The resume of the same session killed at its end (its end record lost), up to
# going live, beside the replay alone; resume_bench is built beside trevola-play.
resume_bench="$(dirname "$play")/resume_bench"
[ -x "$resume_bench" ] && "$resume_bench" "$work/session.trvj"

# Records and blocks in a journal of format 2, and the average block.
journal_counts() {
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
def varint(at):
    value, shift = 0, 0
    while True:
        b = data[at]; at += 1
        value |= (b & 0x7F) << shift; shift += 7
        if b < 0x80: return value, at
at = 10
length, at = varint(at)
at += length + 24 + 4
blocks = records = 0
while at + 8 <= len(data):
    size = int.from_bytes(data[at:at + 4], 'little'); at += 8; end = at + size
    blocks += 1
    while at < end:
        tag, at = varint(at); code = tag & 31; records += 1
        if code == 0: n, at = varint(at); at += n
        elif code == 2: _, at = varint(at)
        elif code == 3: at += 8
        elif code == 4: at += 4
        elif 8 <= code < 16: _, at = varint(at); _, at = varint(at)
        elif code == 16:
            found = data[at]; at += 1
            if found: at += 1; _, at = varint(at); n, at = varint(at); at += n
        elif code in (20, 23):
            found = data[at]; at += 1
            if found and code == 20: _, at = varint(at)
            if found and code == 23: n, at = varint(at); at += n
        elif code >= 16: at += 1
print(records, blocks, (len(data) // max(blocks, 1)))
PY
}
read -r records blocks _ < <(journal_counts "$work/session.trvj")
awk -v r="$records" -v b="$blocks" -v m="$minutes" 'BEGIN {
  printf "records: %d (%.0f a minute) in %d blocks (%.1f a minute: blocks follow real time, and the window writes at most 240)\n",
    r, r / m, b, b / m }'

# One long drag: a single press held for a minute of moves.
awk 'BEGIN {
  print "key space"; print "click left 180 160"; print "move 20 20"; print "press left"
  for (i = 0; i < 60000 / 14; i++) printf "move %d %d\nwait 14\n", 10 + (i * 7) % 220, 10 + (i * 3) % 140
  print "release"
}' >"$work/drag.play"
"$play" --seed 3600 --dir "$work" --record "$work/drag.trvj" "$work/drag.play"
read -r records blocks block < <(journal_counts "$work/drag.trvj")
t4=$(seconds)
"$play" --journal "$work/drag.trvj" --screen "$work/drag.raw"
t5=$(seconds)
awk -v s="$(stat -c %s "$work/drag.trvj")" -v r="$records" -v t="$(echo "$t5 - $t4" | bc)" 'BEGIN {
  printf "long drag: %d bytes and %d records for 1 min, replayed in %.2f s (%.0f x real time)\n",
    s, r, t, 60 / t }'

# A block as the window writes it during the drag: a quarter second of it.
block=$(( $(stat -c %s "$work/drag.trvj") / 240 ))
python3 - "${JOURNAL_DIR:-$work}" "$block" <<'PY'
import os, sys, time
folder, size = sys.argv[1], int(sys.argv[2])
path = os.path.join(folder, 'sync-bench.trvj')
fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
block = os.urandom(size)
times = []
for _ in range(400):
    os.write(fd, block)
    t = time.perf_counter(); os.fdatasync(fd); times.append(time.perf_counter() - t)
os.close(fd); os.remove(path)
times.sort()
mean = sum(times) / len(times)
print("sync: fdatasync after a %d-byte block: median %.3f ms, p95 %.3f ms, max %.3f ms; "
      "at 4 blocks a second %.2f %% of the time waiting" % (size, times[200] * 1e3,
      times[380] * 1e3, times[-1] * 1e3, mean * 4 * 100))
PY
