#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Peak memory (VmHWM) of the real game and of its sound server over one session in the window
# under Xvfb, with the default settings in a scratch directory: the start-up log, the title
# picture and its music, the main menu, the names, the shop (player 1 buys the blast centred on
# its own tank), the first round, in which player 1 fires it, the taunt, the round's winner and
# the score table, where the figures are read. ORDNAX_BENCH_SHOT=FILE.png keeps a picture of the
# screen there.
set -euo pipefail
build=$(cd "${1:?usage: bench/memory.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
run=
game=
end_game() {
  if [[ -n "$game" ]]; then
    kill "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
  fi
  game=
  [[ -n "$run" ]] && remove_scratch_dir "$run"
  run=
}
trap 'end_game; stop_xvfb' EXIT
start_xvfb 1920x1080

keys() { xdotool key --delay 150 "$@"; sleep 0.5; }
# The picture's centre is the score table's grey panel (colour 27) once the round is over.
score_table_shown() {
  local shot=${ORDNAX_BENCH_SHOT:-$run/end.png}
  xwd -root -silent | convert xwd:- "$shot"
  [[ $(convert "$shot" -format '%[pixel:p{960,540}]' info:) == "srgb(162,162,162)" ]]
}

run=$(scratch_run_dir "$build")
(cd "$run" && exec "$run/ordnax" >log.txt 2>/dev/null) &
game=$!
for _ in $(seq 100); do grep -q "Press any key" "$run/log.txt" 2>/dev/null && break; sleep 0.05; done
server=$(child_of "$game")
keys space                   # the log, then the title picture with its music
sleep 1
# Main menu, NEW TOURNAMENT, START GAME, two names; player 1 buys two of weapon 10, player 2
# nothing; the first round.
keys space Return Down Down Down Down Down Return a Return b Return
keys Down Down Down Down Down Down Down Down Down Right Right Return Return
sleep 1
keys x space                 # the big red button
sleep 3
keys space space             # the taunt, the round's winner: the score table
sleep 1
reached=no
score_table_shown && reached=yes
game_kb=$(hwm_kb "$game")
server_kb=$(hwm_kb "$server")
awk -v g="$game_kb" -v s="$server_kb" -v r="$reached" 'BEGIN {
  printf "memory: peak resident (VmHWM) over the session: game %.1f MB, sound server %.1f MB (score table reached: %s)\n",
         g / 1024, s / 1024, r }'
