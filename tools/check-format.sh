#!/usr/bin/env bash
# Checks that every C++ file of the program, its tests, fuzz targets and
# benchmarks is formatted as .clang-format says; names each file that is not
# and exits 1. `clang-format -i FILE` formats one.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find src app tests fuzz bench -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "check-format: the files above are not formatted; run clang-format -i on them" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
