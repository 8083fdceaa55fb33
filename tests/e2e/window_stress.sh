#!/usr/bin/env bash
# The window test repeated under load: two busy loops share two cores with
# trevola, Xvfb and the test's own tools, as on a loaded two-core machine.
# Every run must pass.
# Usage: window_stress.sh PATH-TO-TREVOLA [RUNS]
#
# The two processors are TREVOLA_STRESS_CORES (such as "2,3") when set; else
# the first two this process may run on that no other run of this test holds,
# each held through a lock file in $TMPDIR/trevola-stress-cores/ for as long as
# the test runs, so that two checkouts testing at once load different cores.
set -euo pipefail

trevola=$(realpath "${1:?usage: window_stress.sh PATH-TO-TREVOLA [RUNS]}")
runs=${2:-10}
here=$(dirname "$0")

# Every processor this process may run on, one a line.
allowed_cores() {
  taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
    awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c }'
}

# Takes the locks of up to two free processors; sets `cores` and keeps the lock
# files open in `lock_fds` (the kernel lets go of them when this script ends).
lock_dir=${TMPDIR:-/tmp}/trevola-stress-cores
lock_fds=()
take_free_cores() {
  local core fd taken=()
  mkdir -p "$lock_dir"
  for core in $(allowed_cores); do
    exec {fd}>>"$lock_dir/core$core.lock" || continue
    if flock -n "$fd"; then
      lock_fds+=("$fd")
      taken+=("$core")
      [ ${#taken[@]} -eq 2 ] && break
    else
      exec {fd}>&-
    fi
  done
  cores=$(IFS=,; echo "${taken[*]}")
}

# Lets go of the locks; also run in each child, which has no business holding them.
release_cores() {
  local fd
  for fd in "${lock_fds[@]}"; do exec {fd}>&-; done
  lock_fds=()
}

# Two free processors (one on a machine of one); while other runs hold them, waits.
pick_cores() {
  local want waited=0
  want=$(allowed_cores | head -n2 | wc -l)
  while :; do
    take_free_cores
    [ ${#lock_fds[@]} -ge "$want" ] && return
    release_cores
    if [ "$waited" -ge 150 ]; then
      echo "window stress test: no two free processors after ${waited} s" >&2
      exit 1
    fi
    sleep 1
    waited=$((waited + 1))
  done
}

if [ -n "${TREVOLA_STRESS_CORES:-}" ]; then
  cores=$TREVOLA_STRESS_CORES
else
  pick_cores
fi

busy_pids=()
stop_load() {
  [ ${#busy_pids[@]} -eq 0 ] || kill "${busy_pids[@]}" 2>/dev/null || true
}
trap stop_load EXIT
for _ in 1 2; do
  (release_cores; exec taskset -c "$cores" bash -c 'while :; do :; done') &
  busy_pids+=($!)
done

log=$(mktemp)
trap 'stop_load; rm -f "$log"' EXIT
for run in $(seq "$runs"); do
  if ! (release_cores; exec taskset -c "$cores" bash "$here/window_test.sh" "$trevola") >"$log" 2>&1; then
    cat "$log" >&2
    echo "window stress test FAILED on run $run of $runs (cores $cores, two busy loops)" >&2
    exit 1
  fi
done
echo "window stress test passed: $runs of $runs runs on cores $cores with two busy loops"
