# bash completion for trevola, trevola-play and trevola-convert: their
# options, the values of the options that take a few, and the files they read.
# Installed under each name, since bash-completion loads a command's file by
# its name.

# Fills COMPREPLY with the words of `compgen ARGS...`, one a line.
_trevola_reply() {
  mapfile -t COMPREPLY < <(compgen "$@")
}

# The numbers of the kept sessions (as trevola --sessions lists them) and journal files.
_trevola_sessions() {
  local numbers
  numbers=$(trevola --sessions 2>/dev/null | awk '$1 ~ /^[0-9]+$/ { print $1 }')
  _trevola_reply -W "$numbers" -- "$1"
  local name
  while IFS= read -r name; do
    [[ -d $name || $name == *.trvj ]] && COMPREPLY+=("$name")
  done < <(compgen -f -- "$1")
}

_trevola() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  case $prev in
    --at) COMPREPLY=(); return ;;
    --resume | --history) [[ $cur != -* ]] && { _trevola_sessions "$cur"; return; } ;;
  esac
  _trevola_reply -W '-h --help --version --menu --no-journal --resume --at --sessions
    --history' -- "$cur"
}

_trevola_play() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  case $prev in
    --seed | --until | --every | --scale | --fps) COMPREPLY=(); return ;;
    --dir) _trevola_reply -d -- "$cur"; return ;;
    --screen | --record | --journal | --gif) _trevola_reply -f -- "$cur"; return ;;
  esac
  if [[ $cur == -* ]]; then
    _trevola_reply -W '-h --help --version --seed --dir --screen --record --journal --until --gif
      --every --scale --fps' -- "$cur"
  else
    _trevola_reply -f -- "$cur"
  fi
}

# The files trevola-convert reads: folders and the formats it knows by name, in
# any case, and the names ANSI art is found with.
_trevola_convert_inputs() {
  local name
  COMPREPLY=()
  while IFS= read -r name; do
    if [[ -d $name || ${name,,} == *.@(trv|pix|ans|png|xb|xbin|bin|adf|idf|tnd|pcb|avt|asc|diz|nfo|txt) ]]; then
      COMPREPLY+=("$name")
    fi
  done < <(compgen -f -- "$1")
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
    _trevola_convert_inputs "$cur"
  fi
}

complete -o filenames -F _trevola trevola
complete -o filenames -F _trevola_play trevola-play
complete -o filenames -F _trevola_convert trevola-convert
