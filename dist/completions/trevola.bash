# bash completion for trevola, trevola-play and trevola-convert: their
# options, the values of the options that take a few, and the files they read.
# Installed under each name, since bash-completion loads a command's file by
# its name.

# Fills COMPREPLY with the words of `compgen ARGS...`, one a line.
_trevola_reply() {
  mapfile -t COMPREPLY < <(compgen "$@")
}

# Fills COMPREPLY with the folders and the files whose names, in any case, match
# the extended pattern $1 (such as '*.@(gif)') that start with $2. compgen leaves
# a leading ~ as it is typed, so each name is tested with ~ as the home folder.
_trevola_files() {
  local pattern=$1 name expanded
  COMPREPLY=()
  while IFS= read -r name; do
    expanded=$name
    # shellcheck disable=SC2088 # the ~ as typed, which compgen keeps
    [[ $name == '~' || $name == '~/'* ]] && expanded=$HOME${name#\~}
    # shellcheck disable=SC2053 # the pattern is meant to match
    if [[ -d $expanded || ${name,,} == $pattern ]]; then
      COMPREPLY+=("$name")
    fi
  done < <(compgen -f -- "$2")
}

# The numbers of the kept sessions (as trevola --sessions lists them) and journal files.
_trevola_sessions() {
  local numbers
  numbers=$(trevola --sessions 2>/dev/null | awk '$1 ~ /^[0-9]+$/ { print $1 }')
  local sessions
  _trevola_reply -W "$numbers" -- "$1"
  sessions=("${COMPREPLY[@]}")
  _trevola_files '*.trvj' "$1"
  COMPREPLY=("${sessions[@]}" "${COMPREPLY[@]}")
}

_trevola() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  case $prev in
    --at) COMPREPLY=(); return ;;
    --resume | --history) [[ $cur != -* ]] && { _trevola_sessions "$cur"; return; } ;;
  esac
  if [[ $cur == -* ]]; then
    _trevola_reply -W '-h --help --version --menu --no-journal --resume --at --sessions
      --history' -- "$cur"
  else
    # The FILE to open: strips or an album.
    _trevola_files '*.@(trv|pix)' "$cur"
  fi
}

_trevola_play() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  case $prev in
    --seed | --until | --every | --scale | --fps) COMPREPLY=(); return ;;
    --dir) _trevola_reply -d -- "$cur"; return ;;
    --screen) _trevola_reply -f -- "$cur"; return ;;
    # A new journal or GIF: the folders and the files of its kind, so that an
    # input is not offered as the output.
    --record | --journal) _trevola_files '*.trvj' "$cur"; return ;;
    --gif) _trevola_files '*.gif' "$cur"; return ;;
  esac
  if [[ $cur == -* ]]; then
    _trevola_reply -W '-h --help --version --seed --dir --screen --record --journal --until --gif
      --every --scale --fps --force' -- "$cur"
  else
    _trevola_reply -f -- "$cur"
  fi
}

_trevola_convert() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  case $prev in
    -o) _trevola_reply -f -- "$cur"; return ;;
    --to) _trevola_reply -W 'trv pix ans png' -- "$cur"; return ;;
    --from) _trevola_reply -W 'trv pix ans png xb bin adf idf tnd pcb avt' -- "$cur"; return ;;
    --strip) _trevola_reply -W '1 2 3 4 5' -- "$cur"; return ;;
    --scale | --column | --sauce | --text-column | --text-row) COMPREPLY=(); return ;;
    --wrap) _trevola_reply -W 'dos terminal' -- "$cur"; return ;;
    --glyphs) _trevola_reply -W 'blend program background' -- "$cur"; return ;;
    --fit) _trevola_reply -W 'stretch contain cover' -- "$cur"; return ;;
    --dither) _trevola_reply -W 'none floyd-steinberg' -- "$cur"; return ;;
  esac
  if [[ $cur == -* ]]; then
    _trevola_reply -W '-o --to --from --strip --single --double --all --scale --column --utf8
      --sauce --force --progress --info --text-column --text-row --wrap --ice --glyphs --fit --dither
      -h --help --version' -- "$cur"
  else
    # The files trevola-convert reads: folders, the formats it knows by name and the
    # names ANSI art is found with.
    _trevola_files '*.@(trv|pix|ans|png|xb|xbin|bin|adf|idf|tnd|pcb|avt|asc|diz|nfo|txt)' "$cur"
  fi
}

complete -o filenames -F _trevola trevola
complete -o filenames -F _trevola_play trevola-play
complete -o filenames -F _trevola_convert trevola-convert
