#!/usr/bin/env bash
# Kills the window at random moments and resumes it: under Xvfb, each round
# starts trevola in a fresh folder, paints and pastes a Strip, then paints,
# saves, loads, previews, opens the album or the full-screen editor, and is
# killed with SIGKILL at a random moment of that. Then `trevola --resume`
# opens the window again, and its screen is compared with the screens the
# live session showed (sampled every 80 ms): the resumed state must be one
# the live session had (the preview, which runs on, is not compared). In the painting rounds the pointer paints a new cell
# every 40 ms up to the kill, and the cells the journal replays to give the
# input lost. Prints one line a round and the totals.
# Usage: [SCENARIOS="save load"] bench/kill_resume_bench.sh build/trevola build/trevola-play [ROUNDS] [SEED]
# A round whose resumed state was not had keeps its screens in $TMPDIR/kill-bench-round-N.
set -euo pipefail

trevola=$(realpath "${1:?usage: kill_resume_bench.sh TREVOLA TREVOLA-PLAY [ROUNDS] [SEED]}")
play=$(realpath "${2:?usage: kill_resume_bench.sh TREVOLA TREVOLA-PLAY [ROUNDS] [SEED]}")
rounds=${3:-50}
RANDOM=${4:-1}
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
shots_pid=""

fail() {
  echo "kill bench FAILED: $*" >&2
  exit 1
}
cleanup() {
  [ -n "$shots_pid" ] && kill "$shots_pid" 2>/dev/null || true
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
here=$(dirname "$0")/../tests/e2e
source "$here/x_session.sh"
source "$here/window_steps.sh"

now_ms() { date +%s%3N; }

# The window's screen as 320 x 200 RGB, sampled at the centre of each screen pixel.
screen_of() {  # XWD-FILE OUT-RGB
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local sw sh
  if ((WIDTH * 240 > HEIGHT * 320)); then sh=$HEIGHT sw=$(((HEIGHT * 320 + 120) / 240)); else sw=$WIDTH sh=$(((WIDTH * 240 + 160) / 320)); fi
  convert "xwd:$1" -crop "${sw}x${sh}+$(((WIDTH - sw) / 2))+$(((HEIGHT - sh) / 2))" \
    -filter point -resize '320x200!' -depth 8 "rgb:$2"
}

take_shots() {  # DIR: a screenshot of the window every 80 ms until killed
  local n=0
  while :; do
    xwd -id "$window" -silent >"$1/$(printf %05d $n).xwd" 2>/dev/null || true
    n=$((n + 1))
    sleep 0.08
  done
}

# Pixels that differ between two 320 x 200 RGB screens.
differing() {
  cmp -l "$1" "$2" 2>/dev/null | awk '{ print int(($1 - 1) / 3) }' | sort -u | wc -l
}

# The fewest pixels by which the resumed screen differs from any live one.
closest_live() {  # RESUMED-RGB SHOTS-DIR
  local best=64000 shot d
  for shot in "$2"/*.xwd; do
    [ -s "$shot" ] || continue
    screen_of "$shot" "$shot.rgb" 2>/dev/null || continue
    d=$(differing "$1" "$shot.rgb")
    ((d < best)) && best=$d
    ((best == 0)) && break
  done
  echo "$best"
}

prepare() {  # paint a cell and paste the Canvas into StripSlot 1
  sleep 1
  point_at 2 2
  xdotool key space
  sleep 0.5
  click 1 210 185
  point_at 30 30
  xdotool mousedown 1; sleep 0.3; xdotool mouseup 1; sleep 0.2
  click 3 280 25
  sleep 0.3
  click 3 280 25
  point_at 100 100
  sleep 0.3
}

# The cells of the last stroke: x of each, painted one every 40 ms.
stroke_x() { seq 12 6 228; }

scenario_paint() {
  point_at 12 120
  xdotool mousedown 1
  local x
  : >"$work/moves"
  for x in $(stroke_x); do
    echo "$x $(now_ms)" >>"$work/moves"
    point_at "$x" 120
    sleep 0.04
    [ "$(now_ms)" -ge "$kill_at" ] && break
  done
}
scenario_save() { point_at 100 100; xdotool key Tab; sleep 0.3; xdotool type "art$round"; sleep 0.2; xdotool key Return; }
scenario_load() {
  scenario_save; sleep 2.5
  xdotool key l; sleep 0.3; xdotool key Tab; sleep 0.2; xdotool type "art$round"; sleep 0.2
  xdotool key Return
}
scenario_preview() { point_at 100 100; xdotool key 7; }
scenario_album() { point_at 100 100; xdotool key a; sleep 0.5; click 1 80 100; }
scenario_editor() {
  point_at 100 100; xdotool key space; sleep 0.4
  point_at 20 20; xdotool mousedown 1
  local x
  for x in $(seq 20 10 300); do point_at "$x" 60; sleep 0.03; done
  xdotool mouseup 1
}

# SCENARIOS="save load" runs only those.
read -r -a scenarios <<<"${SCENARIOS:-paint save load preview album editor}"
start_xvfb
matched=0 mismatched=0 animated=0 redone=0 worst_loss=0 losses=""
for round in $(seq "$rounds"); do
  scenario=${scenarios[$((RANDOM % ${#scenarios[@]}))]}
  rm -rf "$work/run" "$work/journals" "$work/shots"
  mkdir -p "$work/shots"
  export TREVOLA_JOURNAL_DIR="$work/journals"
  start_trevola "$trevola"
  prepare
  delay=$((100 + RANDOM % 1500))
  kill_at=$(($(now_ms) + delay))
  take_shots "$work/shots" &
  shots_pid=$!
  "scenario_$scenario" || true
  while [ "$(now_ms)" -lt "$kill_at" ]; do sleep 0.01; done
  killed=$(now_ms)
  kill -9 "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=""
  kill "$shots_pid"; wait "$shots_pid" 2>/dev/null || true; shots_pid=""

  loss=""
  if [ "$scenario" = paint ] && [ -s "$work/moves" ]; then
    last_ms=""
    newest=$(ls "$TREVOLA_JOURNAL_DIR"/*.trvj | head -n1)
    "$play" --journal "$newest" --screen "$work/replayed.raw" --force 2>/dev/null || true
    # The stroke paints every other cell in the colour its first cell has; the cells it
    # kept are those from the first on that have that colour.
    ink=""
    while read -r x at; do
      cell=$(od -An -tu1 -j $((120 * 320 + x)) -N1 "$work/replayed.raw" | tr -d ' ')
      ink=${ink:-$cell}
      [ "$cell" = "$ink" ] || break
      last_ms=$at
    done <"$work/moves"
    last_sent=$(tail -n1 "$work/moves" | cut -d' ' -f2)
    # Input sent after the last cell kept is lost; none is lost when the last one is kept.
    if [ -n "$last_ms" ]; then loss=$((last_sent - last_ms)); else loss=$((killed - $(head -n1 "$work/moves" | cut -d' ' -f2))); fi
    losses="$losses $loss"
    ((loss > worst_loss)) && worst_loss=$loss
  fi

  # The resume runs in the killed session's folder, with what it saved.
  printf '#!/bin/sh\nexec "%s" --resume\n' "$trevola" >"$work/resume"
  chmod +x "$work/resume"
  start_trevola "$work/resume"
  sleep 1.5
  xwd -id "$window" -silent >"$work/resumed.xwd"
  screen_of "$work/resumed.xwd" "$work/resumed.rgb"
  kill -9 "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=""
  # The pointer is drawn where the mouse was; up to two pointers' worth may differ.
  closest=$(closest_live "$work/resumed.rgb" "$work/shots")
  verdict=had
  if grep -q "was cut off; resumed from just before it" "$work/trevola.log"; then
    # The save or load the kill cut off is done again live, so the screen is the one after
    # it, which the killed session never showed; what counts is that the file is whole.
    verdict=redone
    redone=$((redone + 1))
    ls "$work/run" | grep -qi "^art$round\." ||
      fail "round $round: the save done again left no file: $(ls "$work/run")"
  elif [ "$scenario" = preview ]; then
    # The preview runs on after the resume, so its frame a second later was never shown
    # live; what counts is that the window opened in the preview, which the pixels show.
    verdict=animated
    animated=$((animated + 1))
  elif ((closest > 400)); then
    verdict=NEVER-HAD
    mismatched=$((mismatched + 1))
  else
    matched=$((matched + 1))
  fi
  printf 'round %2d  %-7s killed after %4d ms  resumed state: %-9s (%5d px from the closest live screen)%s\n' \
    "$round" "$scenario" "$delay" "$verdict" "$closest" "${loss:+  input lost: $loss ms}"
  if [ "$verdict" = NEVER-HAD ]; then
    # What the resume showed and what the live session showed, to look at.
    kept="${TMPDIR:-/tmp}/kill-bench-round-$round"
    rm -rf "$kept" && mkdir -p "$kept"
    cp -r "$work/resumed.xwd" "$work/shots" "$TREVOLA_JOURNAL_DIR" "$kept/"
  fi
done
echo "kill bench: $matched of $((rounds - animated - redone)) resumed states were states the live session had ($animated in the preview, animated, not compared; $redone cut-off saves or loads done again live); worst input lost in the painting rounds: ${worst_loss} ms (${losses# })"
