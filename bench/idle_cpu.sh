#!/usr/bin/env bash
# Idle CPU of the real game in a window under Xvfb, as % of one core over 10 s: waiting at the
# start-up log, on the title screen, and in the first round with no key held (the aiming loop). CPU time is read from the
# scheduler's per-thread counters (nanoseconds), so the figure does not depend on tick size.
set -euo pipefail
build=${1:?usage: bench/idle_cpu.sh BUILD_DIR}
seconds=${SECONDS_TO_MEASURE:-10}
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $game $xvfb 2>/dev/null || true' EXIT
sleep 1
cd "$build/run"
DISPLAY=$display ../ordnax >/dev/null 2>&1 &
game=$!

cpu_ns() { cat /proc/$game/task/*/schedstat 2>/dev/null | awk '{s += $1} END {print s}'; }
measure() {
  local a b
  a=$(cpu_ns); sleep "$seconds"; b=$(cpu_ns)
  awk -v a="$a" -v b="$b" -v s="$seconds" -v what="$1" 'BEGIN {printf "%-34s %.2f %% of one core\n", what, (b - a) / (s * 1e9) * 100}'
}
echo "idle_cpu: waiting for the start-up calibration (3 s)"
sleep 5
measure "waiting for a key at the log:"
keys() { DISPLAY=$display xdotool key --delay 120 "$@"; sleep 0.5; }
keys space
measure "the title screen (music, picture):"
# Main menu, NEW TOURNAMENT, START GAME, two names, both out of the shop: the first round.
keys space Return Down Down Down Down Down Return a Return b Return Return Return
measure "aiming, no key held:"
