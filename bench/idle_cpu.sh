#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Idle CPU of the real game and of its sound server in the window under Xvfb, as % of one core
# over SECONDS_TO_MEASURE (10) seconds each: waiting at the start-up log, on the title screen
# (the music playing), and in the first round with no key held (the aiming loop). It runs with
# the default settings in a scratch directory. Each measure starts 3 s after the last key, when
# the sound server has left the quick polling it keeps up for 2 s after each command. CPU time
# is read from the scheduler's per-thread counters (nanoseconds), so the figure does not depend
# on tick size.
set -euo pipefail
build=$(cd "${1:?usage: bench/idle_cpu.sh BUILD_DIR}" && pwd)
seconds=${SECONDS_TO_MEASURE:-10}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
run=$(scratch_run_dir "$build")
game=
finish() {
  [[ -n "$game" ]] && { kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true; }
  stop_xvfb
  remove_scratch_dir "$run"
}
trap finish EXIT
start_xvfb 1280x1024
(cd "$run" && exec "$run/ordnax" >log.txt 2>/dev/null) &
game=$!
for _ in $(seq 100); do grep -q "Press any key" "$run/log.txt" 2>/dev/null && break; sleep 0.05; done
server=$(child_of "$game")

measure() {
  local g0 s0 g1 s1
  g0=$(cpu_ns "$game"); s0=$(cpu_ns "$server")
  sleep "$seconds"
  g1=$(cpu_ns "$game"); s1=$(cpu_ns "$server")
  awk -v g="$((g1 - g0))" -v s="$((s1 - s0))" -v t="$seconds" -v what="$1" 'BEGIN {
    printf "%-34s game %.2f %%, sound server %.2f %%, together %.2f %% of one core\n", what, g / (t * 1e7), s / (t * 1e7), (g + s) / (t * 1e7) }'
}
keys() { xdotool key --delay 120 "$@"; sleep 3; }
sleep 3
measure "waiting for a key at the log:"
keys space
measure "the title screen (music, picture):"
# Main menu, NEW TOURNAMENT, START GAME, two names, both out of the shop: the first round.
keys space Return Down Down Down Down Down Return a Return b Return Return Return
measure "aiming, no key held:"
