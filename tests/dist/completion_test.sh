#!/usr/bin/env bash
# What the bash and fish completions offer for a few words typed: a name that starts
# with ~ is looked up in the home folder, and an output of one kind is not
# completed to an input of another.
# Usage: completion_test.sh SOURCE-DIR
# The words hold a ~ as a user types it, for the completion to look up:
# shellcheck disable=SC2088
set -euo pipefail

source_dir=$(realpath "${1:?usage: completion_test.sh SOURCE-DIR}")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir "$home/TREVOLA" "$home/work"
touch "$home/TREVOLA/x.trv" "$home/work/session.trvj" "$home/work/shot.gif" "$home/work/s.play"
touch "$home/work/strips.trv" "$home/work/some.PIX" "$home/work/strips.ans"
failed=0

# The completion of the words $2... for the function $1, one a line, sorted.
completed() {
  (cd "$home/work" && HOME=$home bash --norc -c \
    'source "$1"; shift; f=$1; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); "$f"
     printf "%s\n" "${COMPREPLY[@]}"' \
    completion "$source_dir/dist/completions/trevola.bash" "$@" | sort)
}

# What fish completes the command line $2 to, with the completion of the program $1.
completed_by_fish() {
  local folder=$source_dir/dist/completions
  (cd "$home/work" && HOME=$home fish --no-config -c "set fish_function_path $folder \$fish_function_path
    source $folder/$1.fish; complete -C \$argv[1]" "$2" | cut -f1 | sort)
}

expect_fish() {
  local want=$1 got
  got=$(completed_by_fish "$2" "$3")
  [ "$got" = "$want" ] || {
    echo "completion test FAILED: fish: $3: offered '$got', not '$want'" >&2
    failed=1
  }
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
expect $'some.PIX\nstrips.trv' _trevola trevola s
expect '~/TREVOLA/x.trv' _trevola trevola '~/TREVOLA/'

if command -v fish >/dev/null; then
  expect_fish '~/TREVOLA/' trevola-convert 'trevola-convert ~/TRE'
  expect_fish '~/TREVOLA/x.trv' trevola-convert 'trevola-convert ~/TREVOLA/'
  expect_fish 'shot.gif' trevola-play 'trevola-play --journal session.trvj --gif s'
  expect_fish 'session.trvj' trevola-play 'trevola-play --journal s'
  expect_fish 'session.trvj' trevola 'trevola --resume s'
  expect_fish $'some.PIX\nstrips.trv' trevola 'trevola s'
else
  echo "completion test: no fish here; its completion is left unchecked" >&2
fi

[ "$failed" -eq 0 ] && echo "completion test passed"
exit "$failed"
