#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for
# the given number of seconds (default 15), starting from the seed corpus in
# fuzz/corpus. New inputs go to a temporary directory, so the checked-in
# corpus stays as it is. Exits non-zero when a target crashes; the crashing
# input is left in build-fuzz/crashes/.
# Usage: fuzz/run.sh [SECONDS-PER-TARGET]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}

cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p build-fuzz/crashes
status=0
for target in trv_one_strip_fuzz trv_whole_file_fuzz screen_image_fuzz play_script_fuzz \
  open_file_fuzz journal_read_fuzz ansi_reader_fuzz art_reader_fuzz png_read_fuzz command_line_fuzz; do
  seeds=fuzz/corpus/trv
  case "$target" in
    screen_image_fuzz) seeds=fuzz/corpus/screen ;;
    play_script_fuzz) seeds="fuzz/corpus/play tests/data/play" ;;
    # A name's length, the name, then the file.
    open_file_fuzz) seeds=fuzz/corpus/open ;;
    journal_read_fuzz) seeds=fuzz/corpus/journal ;;
    # The ANSI reader's seeds start with the byte that picks the way of reading.
    ansi_reader_fuzz) seeds=fuzz/corpus/ansi ;;
    png_read_fuzz) seeds=fuzz/corpus/png ;;
    # So do the other formats' seeds: it picks the format too.
    art_reader_fuzz) seeds=fuzz/corpus/art ;;
    command_line_fuzz) seeds=fuzz/corpus/command_line ;;
  esac
  # A target's dictionary, fuzz/TARGET.dict, holds the words of its input language.
  dict=()
  [ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
  mkdir -p "$work/$target"
  echo "fuzz: $target for $seconds s"
  # shellcheck disable=SC2086 # $seeds is a list of directories
  if ! build-fuzz/fuzz/$target -max_total_time="$seconds" -seed=1 -print_final_stats=1 \
      "${dict[@]}" -artifact_prefix=build-fuzz/crashes/"$target"- "$work/$target" $seeds \
      >"$work/$target.log" 2>&1; then
    tail -n 40 "$work/$target.log"
    echo "fuzz: $target crashed; the input is in build-fuzz/crashes/" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$work/$target.log" | sed "s/^/fuzz: $target /"
  fi
done
exit $status
