#!/usr/bin/env bash
# Every man page is dated; every option that an executable's --help lists is in
# its man page, and so is every environment variable; the bash and fish completions of the three offer
# exactly the options their --help lists, and the zsh completion names them; the user's README
# names the man pages and the folders, and trevola.1 names that README where it is installed.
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
    completion "$source_dir/dist/completions/trevola.bash" "$command" "$function" | sort -u
}

completed_by_fish() {
  local folder=$source_dir/dist/completions
  fish --no-config -c "set fish_function_path $folder \$fish_function_path
    source $folder/$1.fish; complete -C '$1 -'" |
    cut -f1 | sed -E 's/=$//' | sort -u
}

# The options in the zsh completion's function for the program, as _arguments takes them.
named_by_zsh() {
  local function=_${1//-/_}
  [ "$1" = trevola ] && function=_trevola_window
  sed -n "/^$function() {/,/^}/p" "$source_dir/dist/completions/_trevola" |
    grep -oE "(^ *'|[{,]|\)|')--?[a-z][a-z0-9-]*" | grep -oE -- '--?[a-z][a-z0-9-]*$' | sort -u
}

# Compares the options of a program's --help with those a completion offers.
compare_options() {
  local program=$1 shell=$2 offered=$3
  if ! diff <(options_in_help "$program") <(echo "$offered") >/dev/null; then
    complain "the $shell completion of $program offers other options than its --help lists:" \
      "$(diff <(options_in_help "$program") <(echo "$offered") | grep '^[<>]')"
  fi
}

for program in trevola trevola-play trevola-convert; do
  grep -qE '^\.TH [^ ]+ 1 "[0-9]{4}-[0-9]{2}-[0-9]{2}" ' "$build/dist/man/$program.1" ||
    complain "the man page of $program has no date in its .TH line"
  manual=$(rendered_manual "$program")
  [ -n "$manual" ] || complain "no man page for $program"
  for word in $(options_in_help "$program") $(variables_in_help "$program"); do
    grep -qwF -- "$word" <<<"$manual" || complain "$program --help lists $word; its man page does not"
  done
done

for program in trevola trevola-play trevola-convert; do
  compare_options "$program" bash "$(completed_options "$program")"
  compare_options "$program" zsh "$(named_by_zsh "$program")"
  if command -v fish >/dev/null; then
    compare_options "$program" fish "$(completed_by_fish "$program")"
  else
    echo "documented test: no fish here; its completion is left unchecked" >&2
  fi
done

# The user's README says where the man pages, the program's folders and the journals are, as the
# man page has them; trevola.1 names it where the build's prefix installs it.
user_readme=$source_dir/dist/README.user.md
for word in "man trevola\`" "man trevola-play\`" "man trevola-convert\`" "~/TREVOLA" \
  "~/.local/state/trevola/sessions" "TREVOLA_JOURNAL_DIR" "trevola --resume" "trevola FILE"; do
  grep -qF -- "$word" "$user_readme" || complain "dist/README.user.md does not say $word"
done
grep -qF -- "~/.local/state/trevola/sessions" <<<"$(rendered_manual trevola)" ||
  complain "trevola.1 does not name the sessions folder the README names"
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
grep -qF ".IR $prefix/share/doc/trevola/README.md ," "$build/dist/man/trevola.1" ||
  complain "trevola.1 does not name the README under the prefix $prefix"

[ "$failed" -eq 0 ] && echo "documented test passed"
exit "$failed"
