#!/usr/bin/env bash
# File channel benchmark: loading one strip from a huge, sparse in.trv, and
# saving over it, with trevola-play. Prints the wall time and the peak RSS of
# each run; memory must not grow with the file (goal: peak RSS within 5 MB of
# the same run on a 64 KiB file, and under 1 s a run).
# Usage: file_channel_bench.sh PATH-TO-TREVOLA-PLAY
set -euo pipefail

play=$(realpath "${1:?usage: file_channel_bench.sh PATH-TO-TREVOLA-PLAY}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A whole-file load of in.trv (SINGLE), then a one-strip save over it (DOUBLE).
cat >"$work/load.play" <<'PLAY'
key space
key l
key tab
type in
click left 120 165
wait 2000
PLAY
cat >"$work/save.play" <<'PLAY'
key space
key l
type in
key enter
key o
wait 2000
PLAY

# make_file SIZE: in.trv of SIZE bytes: a one-strip file of black pairs
# (S = 1, N = 126, 126 words of 125), then holes.
make_file() {
  rm -f "$work/in.trv"
  {
    printf '\x01\x00\x7e\x00'
    for _ in $(seq 126); do printf '\x7d\x00'; done
  } >"$work/in.trv"
  truncate -s "$1" "$work/in.trv"
}

run() {
  local what=$1 size=$2 script=$3
  make_file "$size"
  /usr/bin/time -f "%e %M" -o "$work/time" "$play" --dir "$work" "$work/$script" >/dev/null
  read -r seconds kilobytes <"$work/time"
  printf '%-5s %-8s %6.2f s  peak RSS %6.1f MB  file now %s bytes\n' "$what" "$4" "$seconds" \
    "$(awk -v k="$kilobytes" 'BEGIN { print k / 1024 }')" "$(stat -c %s "$work/in.trv")"
}

for entry in "65536 64KiB" "1073741824 1GiB" "8589934592 8GiB"; do
  read -r size label <<<"$entry"
  run load "$size" load.play "$label"
  run save "$size" save.play "$label"
done
