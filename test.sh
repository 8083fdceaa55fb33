#!/usr/bin/env bash
# Checks the formatting of the C++ files, builds TREVOLA and runs every test:
# the normal build (with the window test under Xvfb, and the browser test when
# the browser can be installed), then the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets for a
# bounded time. Exits 0 only when all pass.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
# First, so that a file off the .clang-format style fails at once.
tools/check-format.sh
jobs=$(nproc)
browser=ON
if ! tools/install-deps.sh --browser; then
  echo "test.sh: emscripten or Chromium cannot be installed; leaving out the browser test" >&2
  browser=OFF
fi

# The builds are CMakePresets.json's: release, sanitize and (in fuzz/run.sh) fuzz.
cmake --preset release -DTREVOLA_BROWSER_TESTS="$browser" >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake --preset sanitize >/dev/null
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

# The libFuzzer targets, 15 s each, with no crash allowed.
fuzz/run.sh 15
