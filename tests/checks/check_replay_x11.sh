#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The game played by a person in a real window under Xvfb (xdotool's keys), recorded, then:
# played back with --replay (Tab held: eight times the pace), which takes every input again at
# the read the recording names; and taken up with --resume, whose new last recording begins
# with every input of the old one, at the same reads and moments. Exits 77 (skipped) when Xvfb,
# xdotool or ImageMagick is missing.
# Usage: check_replay_x11.sh GAME DATA WORK
set -uo pipefail
game=$1 data=$2 work=$3
command -v Xvfb > /dev/null && command -v xdotool > /dev/null && command -v import > /dev/null ||
  { echo "skipped: no Xvfb, xdotool or ImageMagick"; exit 77; }
rm -rf "$work"
mkdir -p "$work/tree"
cp -r "$data" "$work/tree/DATA"
cp "$game" "$work/tree/ordnax"
last=$work/tree/DATA/CONFIG/last.ordnax-replay
rm -f "$work/tree/DATA/CONFIG/"*
# Xvfb on a display of its own, which must answer before the game is started on it: once, with
# several started at the same moment by the other tests, the game found no display there. One
# that does not answer is replaced.
xvfb=
trap 'kill "$xvfb" 2> /dev/null || true' EXIT
for try in 1 2 3; do
  exec {xvfb_fd}< <(exec Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>> "$work/xvfb.txt")
  xvfb=$!
  display=
  if read -r -t 20 -u "$xvfb_fd" display; then
    for _ in $(seq 50); do
      DISPLAY=:$display xdotool getdisplaygeometry > /dev/null 2>&1 && break 2
      sleep 0.1
    done
  fi
  echo "Xvfb's display :$display does not answer (try $try)"
  kill "$xvfb" 2> /dev/null
  [[ $try == 3 ]] && { echo "Xvfb did not start"; cat "$work/xvfb.txt"; exit 1; }
done
export DISPLAY=:$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# The game's window, once it shows; `out` is what the game prints.
window() {
  for _ in $(seq 100); do
    w=$(xdotool search --name Ordnax 2> /dev/null | head -n 1)
    [[ -n "$w" ]] && return
    sleep 0.1
  done
  echo "FAIL: no window; the game said: $(cat "$1")"
  exit 1
}
key() {
  xdotool key --window "$w" "$@"
  sleep 0.3
}
# The window's pixel at (x, y) as R,G,B.
pixel() {
  import -window "$w" -crop "1x1+$1+$2" -depth 8 txt:- 2> /dev/null |
    sed -n 's/^0,0: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
# Waits, as the person would, for the battlefield: the sky at the top, the status bar at the
# bottom. The computer's shopping before it takes as long as its keys do, seconds on a loaded
# machine, and a key pressed before the turn begins is lost.
battlefield() {
  eval "$(xdotool getwindowgeometry --shell "$w")"
  for _ in $(seq 200); do
    [[ $(pixel $((WIDTH / 2)) $((HEIGHT / 72))) == 0,0,81 && $(pixel $((WIDTH / 2)) $((HEIGHT * 70 / 72))) == 162,162,162 ]] &&
      return
    sleep 0.1
  done
  fail "the battlefield never showed"
}
hold() {
  xdotool keydown --window "$w" "$1"
  sleep "$2"
  xdotool keyup --window "$w" "$1"
}
# The inputs and the reads they were taken at; the moments too with `moments`.
inputs() { grep -v '^# Replay:' "$1" | awk -v m="${2:-}" '/^#@ /{ s = m ? $2 " " $3 : $3; next } /^#! end/{ next } { print s, $0 }'; }

# A person (AL) against a computer: the menus, the names, the shop, a turn aimed and fired.
"$work/tree/ordnax" --nosound > "$work/played.out" 2>&1 &
played=$!
window "$work/played.out"
# The start-up log's last line: the game reads the keys from here on.
for _ in $(seq 100); do
  grep -q "Press any key" "$work/played.out" && break
  sleep 0.1
done
sleep 0.5
key Return
sleep 1
key Return
sleep 0.5
key Return Down Down Down
for _ in 1 2 3 4 5 6 7 8; do key Left; done
key Down Down Return
xdotool type --window "$w" AL
key Return Right Return
sleep 0.5
key Return
sleep 0.5
key Return
battlefield
sleep 0.5
hold Up 0.5
hold Right 0.4
key space
sleep 4
kill -TERM "$played"
wait "$played" || fail "the game played ended with status $?"
[[ -f "$last" ]] || fail "no last recording in $last"
cp "$last" "$work/played.ordnax-replay"
[[ $(stat -c %a "$last") == 600 ]] || fail "the last recording's mode is $(stat -c %a "$last"), not 600"
# (The arrows are a hold when the aiming loop has begun by then, typed keys before.)
grep -q '^#! begin$' "$last" && grep -q '^key Space$' "$last" ||
  fail "the recording lacks the tournament or the shot: $(cat "$last")"

# Played back eight times as fast; nothing of the player's changes meanwhile.
"$work/tree/ordnax" --nosound --replay "$work/played.ordnax-replay" --record "$work/replayed.ordnax-replay" \
  > "$work/replayed.out" 2>&1 &
replayed=$!
window "$work/replayed.out"
xdotool keydown --window "$w" Tab
start=$SECONDS
wait "$replayed" || fail "the replay ended with status $?"
xdotool keyup Tab 2> /dev/null
[[ $((SECONDS - start)) -lt 10 ]] || fail "the replay with Tab held took $((SECONDS - start)) s"
cmp -s "$work/played.ordnax-replay" "$last" || fail "the replay changed the last recording"
diff <(inputs "$work/played.ordnax-replay") <(inputs "$work/replayed.ordnax-replay") > "$work/replay.diff" ||
  fail "the replay took other inputs: $(cat "$work/replay.diff")"

# Taken up where it was left, then ended again at once: the new last recording begins with the old.
"$work/tree/ordnax" --nosound --resume > "$work/resumed.out" 2>&1 &
resumed=$!
window "$work/resumed.out"
sleep 1
kill -TERM "$resumed"
wait "$resumed" || fail "the resumed game ended with status $?"
diff <(inputs "$work/played.ordnax-replay" moments) <(inputs "$last" moments) > "$work/resume.diff" ||
  fail "the resumed game's recording differs: $(cat "$work/resume.diff")"
grep -q "^ordnax:" "$work/resumed.out" && fail "the resume said: $(grep '^ordnax:' "$work/resumed.out")"

# A tournament that ended normally is not taken up.
printf '# ordnax-replay 1\n# game %s\n# seed 7\n# settings none\n#@ 1.000 5\n#! begin\n#@ 2.000 9\n#! won\n' \
  "$(sed -n 's/^# game //p' "$last")" > "$last"
"$work/tree/ordnax" --nosound --resume > "$work/ended.out" 2>&1 &
ended=$!
window "$work/ended.out"
kill -TERM "$ended"
wait "$ended"
[[ $(head -n 1 "$work/ended.out") == "ordnax: the last tournament ended normally; the game starts as usual" ]] ||
  fail "a resume of a tournament won said: $(head -n 1 "$work/ended.out")"

if [[ $failures -eq 0 ]]; then
  echo "recorded, replayed and resumed: $(grep -c '^#@' "$work/played.ordnax-replay") lines"
  rm -rf "$work"
fi
exit $((failures > 0))
