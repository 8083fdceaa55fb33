#!/usr/bin/env bash
# Builds TREVOLA and starts it in a window.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build build --target trevola trevola-play
exec build/trevola "$@"
