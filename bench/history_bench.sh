#!/usr/bin/env bash
# The history window's figures on a scripted drawing session of MINUTES
# (default 60) minutes, recorded with trevola-play --record as journal_bench.sh
# does: frames ready, their memory, seek p95 and carrying on (history_bench.cpp).
# Usage: bench/history_bench.sh build/trevola-play build/history_bench [MINUTES]
set -euo pipefail
play=$(realpath "${1:?usage: history_bench.sh TREVOLA-PLAY HISTORY-BENCH [MINUTES]}")
bench=$(realpath "${2:?usage: history_bench.sh TREVOLA-PLAY HISTORY-BENCH [MINUTES]}")
minutes=${3:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$(dirname "$0")/drawing_script.sh" "$minutes" >"$work/drawing.play"
"$play" --seed 3600 --dir "$work" --record "$work/session.trvj" "$work/drawing.play"
"$bench" "$work/session.trvj"
