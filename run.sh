#!/usr/bin/env bash
# Builds TREVOLA and starts it in a window.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target trevola trevola-play
exec build/trevola "$@"
