#!/usr/bin/env bash
# The window test repeated under load: two busy loops share two cores with
# trevola, Xvfb and the test's own tools, as on a loaded two-core machine.
# Every run must pass.
# Usage: window_stress.sh PATH-TO-TREVOLA [RUNS]
set -euo pipefail

trevola=$(realpath "${1:?usage: window_stress.sh PATH-TO-TREVOLA [RUNS]}")
runs=${2:-10}
here=$(dirname "$0")

# The first two processors this process may run on.
cores=$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
  awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c }' | head -n2 | paste -sd,)

busy_pids=()
stop_load() {
  [ ${#busy_pids[@]} -eq 0 ] || kill "${busy_pids[@]}" 2>/dev/null || true
}
trap stop_load EXIT
for _ in 1 2; do
  taskset -c "$cores" bash -c 'while :; do :; done' &
  busy_pids+=($!)
done

log=$(mktemp)
trap 'stop_load; rm -f "$log"' EXIT
for run in $(seq "$runs"); do
  if ! taskset -c "$cores" bash "$here/window_test.sh" "$trevola" >"$log" 2>&1; then
    cat "$log" >&2
    echo "window stress test FAILED on run $run of $runs (cores $cores, two busy loops)" >&2
    exit 1
  fi
done
echo "window stress test passed: $runs of $runs runs on cores $cores with two busy loops"
