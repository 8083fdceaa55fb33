#!/usr/bin/env bash
# Runs the tests of the saves where a save's new file cannot be unnamed: /proc
# is hidden in a mount namespace of the test's own, so every save takes the
# path of a fresh name created exclusively beside the target, and so does
# every output file of the tools. Skipped (77) where no such namespace can be
# made (not root, or a container refusing it).
set -euo pipefail
tests=$1
filter='FileChannelTest.*:LinkTest.*:HugeFileTest.*:DialogSession.*:SessionFaults.*:StaleCopies.*:ReplaceFile.*'
if ! unshare -m sh -c 'mount -t tmpfs none /proc' 2>/dev/null; then
  echo "named_copies_test: no mount namespace can hide /proc here; skipped"
  exit 77
fi
exec unshare -m sh -c 'mount -t tmpfs none /proc && exec "$0" --gtest_filter="$1"' \
  "$tests" "$filter"
