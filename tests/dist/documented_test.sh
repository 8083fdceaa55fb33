#!/usr/bin/env bash
# Every option that an executable's --help lists is in its man page, and so is
# every environment variable; the bash completion of trevola-play and
# trevola-convert offers exactly the options their --help lists.
# Usage: documented_test.sh BUILD-DIR SOURCE-DIR
set -euo pipefail

build=$(realpath "${1:?usage: documented_test.sh BUILD-DIR SOURCE-DIR}")
source_dir=$(realpath "${2:?usage: documented_test.sh BUILD-DIR SOURCE-DIR}")
failed=0

complain() {
  echo "documented test FAILED: $*" >&2
  failed=1
}

# The options of an entry line of the usage ("  -h, --help   this text"), one a line.
options_in_help() {
  "$build/$1" --help | grep -E '^  -' | sed -E 's/^  //' |
    grep -oE '(^|, )--?[a-z0-9][a-z0-9-]*' | sed -E 's/^, //' | sort -u
}

variables_in_help() {
  "$build/$1" --help | grep -oE '^  [A-Z][A-Z0-9_]+' | sed -E 's/^  //' | sort -u
}

# The manual as a reader sees it, in plain ASCII.
rendered_manual() {
  LC_ALL=C MANWIDTH=200 man -l "$build/dist/man/$1.1" 2>/dev/null
}

# What the completion offers after "-" on the command line.
completed_options() {
  local command=$1 function=_${1//-/_}
  bash --norc -c 'source "$1"; COMP_WORDS=("$2" -); COMP_CWORD=1; "$3"; printf "%s\n" "${COMPREPLY[@]}"' \
    completion "$source_dir/dist/trevola-completion.bash" "$command" "$function" | sort -u
}

for program in trevola trevola-play trevola-convert; do
  manual=$(rendered_manual "$program")
  [ -n "$manual" ] || complain "no man page for $program"
  for word in $(options_in_help "$program") $(variables_in_help "$program"); do
    grep -qwF -- "$word" <<<"$manual" || complain "$program --help lists $word; its man page does not"
  done
done

for program in trevola trevola-play trevola-convert; do
  if ! diff <(options_in_help "$program") <(completed_options "$program") >/dev/null; then
    complain "the completion of $program offers other options than its --help lists:" \
      "$(diff <(options_in_help "$program") <(completed_options "$program") | grep '^[<>]')"
  fi
done

[ "$failed" -eq 0 ] && echo "documented test passed"
exit "$failed"
