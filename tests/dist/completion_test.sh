#!/usr/bin/env bash
# What the bash completion offers for a few words typed: a name that starts
# with ~ is looked up in the home folder, and an output of one kind is not
# completed to an input of another.
# Usage: completion_test.sh SOURCE-DIR
set -euo pipefail

source_dir=$(realpath "${1:?usage: completion_test.sh SOURCE-DIR}")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir "$home/TREVOLA" "$home/work"
touch "$home/TREVOLA/x.trv" "$home/work/session.trvj" "$home/work/shot.gif" "$home/work/s.play"
failed=0

# The completion of the words $2... for the function $1, one a line, sorted.
completed() {
  (cd "$home/work" && HOME=$home bash --norc -c \
    'source "$1"; shift; f=$1; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); "$f"
     printf "%s\n" "${COMPREPLY[@]}"' \
    completion "$source_dir/dist/trevola-completion.bash" "$@" | sort)
}

expect() {
  local want=$1 got
  shift
  got=$(completed "$@")
  [ "$got" = "$want" ] || {
    echo "completion test FAILED: ${*:2}: offered '$got', not '$want'" >&2
    failed=1
  }
}

expect '~/TREVOLA' _trevola_convert trevola-convert '~/TRE'
expect '~/TREVOLA/x.trv' _trevola_convert trevola-convert '~/TREVOLA/'
expect 'shot.gif' _trevola_play trevola-play --journal session.trvj --gif s
expect 'session.trvj' _trevola_play trevola-play --journal s
expect 'session.trvj' _trevola trevola --resume s

[ "$failed" -eq 0 ] && echo "completion test passed"
exit "$failed"
