#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# check_installed_game.sh BUILD RUNNER DATA WORK: installs BUILD with DESTDIR into a tree under
# WORK, makes the tree read-only and plays the installed launcher in a window under Xvfb, from
# an unrelated directory, with HOME and the XDG directories fresh, keys typed with xdotool.
# When run as root the game runs as the user nobody, for whom the tree is truly read-only.
#
#   1. the window with the game's icon, F11 (full screen), then the start-up log, OPTIONS,
#      BACK TO MAIN MENU (saves), QUIT, a key:
#      the settings appear in $XDG_CONFIG_HOME/ordnax (0700) with the bytes the headless
#      runner (RUNNER, on a copy of DATA) saves for the same keys, the full-screen choice
#      beside them; a sound server ran as the game's child, its channel folder private to the
#      run (0700) and gone after the exit;
#   2. --nosound: starts in full screen as it was left, no sound server, no channel, nothing
#      on standard error;
#   3. killed with SIGKILL, it leaves its channel, which the next start clears;
#   4. --window: starts in a window all the same; SIGTERM ends it with its channel removed;
#   5. the settings file a link to /dev/zero and SCREEN.CFG a FIFO: the start-up is as quick
#      and as small as a plain one's, with one line for each and the defaults.
# Nothing may appear in the working directory or under the installed tree. Exits 77 (skipped)
# when Xvfb or xdotool is missing.
set -euo pipefail
build=$1 runner=$2 data=$3 work=$4
for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "skipped: no $tool"; exit 77; }
done
started=$(date +%s.%N)

if [[ -d "$work" ]]; then chmod -R u+w "$work"; fi
rm -rf "$work"
mkdir -p "$work/stage" "$work/home" "$work/cache" "$work/cwd" "$work/runtime" "$work/reference" "$work/logs"
chmod 700 "$work/runtime"
stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr > "$work/logs/install.txt"
chmod -R a-w "$stage"
listing() { find "$stage" -printf '%P %M %s %T@\n' | sort; }
listing > "$work/logs/stage-before.txt"

as_player=()
if [[ $(id -u) -eq 0 ]] && command -v setpriv > /dev/null &&
   setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$stage/usr/games/ordnax"; then
  chown 65534:65534 "$work/home" "$work/cache" "$work/cwd" "$work/runtime"
  as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

# The reference bytes: the headless runner's save for the same keys on a fresh copy of DATA.
cp -r "$data" "$work/reference/DATA"
rm -rf "$work/reference/DATA/CONFIG"
{
  echo "key Enter"; echo "key Enter"                    # the log, the title
  echo "key Down"; echo "key Enter"                     # OPTIONS
  for _ in 1 2 3 4 5 6 7 8 9; do echo "key Down"; done  # to BACK TO MAIN MENU
  echo "key Enter"
  echo "key Down"; echo "key Down"; echo "key Down"     # QUIT
  echo "key Enter"; echo "key Enter"                    # the goodbye key
} > "$work/reference/options.txt"
(cd "$work/reference" && "$runner" options.txt)
expected_settings=$work/reference/DATA/CONFIG/ORDNAX.CFG

exec {xvfb_fd}< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2> "$work/logs/xvfb.txt")
xvfb=$!
game=""
cleanup() {
  [[ -n "$game" ]] && kill -KILL "$game" 2> /dev/null || true
  kill "$xvfb" 2> /dev/null || true
}
trap cleanup EXIT
read -r -t 20 -u "$xvfb_fd" display || { echo "Xvfb did not start"; cat "$work/logs/xvfb.txt"; exit 1; }
export DISPLAY=:$display

fail() {
  echo "FAIL: $*"
  for f in "$work"/logs/run-*; do [[ -s "$f" ]] && { echo "--- $(basename "$f")"; tail -n 30 "$f"; }; done
  exit 1
}
# Waits up to $2 seconds for a line matching the pattern $1 in the running game's output.
wait_line() {
  local deadline=$((SECONDS + $2))
  until grep -qE "$1" "$out"; do
    kill -0 "$game" 2> /dev/null || fail "the game ended before printing \"$1\""
    ((SECONDS < deadline)) || fail "no line \"$1\" within $2 s"
    sleep 0.1
  done
}
# The game's window (mapped, named Ordnax); empty while there is none. X calls on a window SDL
# is just making or replacing may fail: every caller tries again.
window() { xdotool search --onlyvisible --name '^Ordnax$' 2> /dev/null | head -n 1 || true; }
# Waits up to 20 s for the window's size to be $1 (why: $2).
expect_size() {
  local size="" deadline=$((SECONDS + 20))
  while :; do
    size=$(xdotool getwindowgeometry "$(window)" 2> /dev/null | sed -n 's/^ *Geometry: //p' || true)
    [[ "$size" == "$1" ]] && return
    ((SECONDS < deadline)) || fail "the window is ${size:-not there}, not $1 ($2)"
    sleep 0.1
  done
}
keys() { xdotool key --delay 150 "$@"; }
# Starts the installed launcher from the working directory: run $1, arguments after it. The
# GL driver's shader cache goes to a folder of its own, so that HOME shows the game's files.
# The window is a real one on Xvfb whatever driver the tests around it use. In a sanitizer
# build the leak check is left to the tests on SDL's dummy driver: what the X
# and GL libraries keep until exit is none of the game's.
play() {
  local name=$1
  shift
  out=$work/logs/run-$name.out err=$work/logs/run-$name.err
  (cd "$work/cwd" && exec env HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/cache" \
     XDG_RUNTIME_DIR="$work/runtime" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "${as_player[@]}" "$stage/usr/games/ordnax" "$@" \
     > "$out" 2> "$err") &
  game=$!
  local begun
  begun=$(date +%s%N)
  wait_line '^Press any key to start\.\.\.' 120
  start_ms=$((($(date +%s%N) - begun) / 1000000))
  peak_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$game/status")
  # Keys go to the window under the pointer (there is no window manager to give it the focus).
  local deadline=$((SECONDS + 20))
  local id
  until id=$(window) && [[ -n "$id" ]] && xdotool mousemove --window "$id" 100 100 2> /dev/null; do
    ((SECONDS < deadline)) || fail "no window to type into"
    sleep 0.1
  done
}
finish() {
  local status=0
  wait "$game" || status=$?
  game=""
  [[ $status -eq $1 ]] || fail "the game exited with $status, not $1"
}
quit_from_main_menu() {
  keys Down Down Down Return
  wait_line '^ *Press any key\.\.\. *$' 30
  keys Return
}
sound_server() { ps -o comm= --ppid "$game" | grep -x sndsrv || true; }
channel() { find "$work/runtime" -mindepth 1 -maxdepth 1 -name 'ordnax-*' -printf '%f %m\n'; }
settings=$work/home/config/ordnax/ORDNAX.CFG
full_screen_file=$work/home/config/ordnax/SCREEN.CFG

# 1. A game played through the options screen.
play plain
plain_peak_kb=$peak_kb plain_start_ms=$start_ms
[[ -n "$(sound_server)" ]] || fail "no sound server runs beside the game"
[[ "$(channel)" =~ ^ordnax-[A-Za-z0-9]{6}\ 700$ ]] || fail "the sound channel is not one private folder: $(channel)"
expect_size 960x720 "a first start"
if command -v xprop > /dev/null; then  # x11-utils, where it is installed
  icon=$(xprop -id "$(window)" -notype -f _NET_WM_ICON 32c ' $0 x $1\n' _NET_WM_ICON 2> /dev/null || true)
  [[ "$icon" == "_NET_WM_ICON 32 x 32" ]] || fail "the window has not the game's 32 x 32 icon: $icon"
fi
keys F11
expect_size 1280x1024 "after F11"
keys Return Return Down Return Down Down Down Down Down Down Down Down Down Return
quit_from_main_menu
finish 0
[[ -f "$settings" ]] || fail "no settings file in the XDG config directory"
cmp "$settings" "$expected_settings" || fail "the settings are not the bytes the headless runner saves"
[[ "$(stat -c %a "$work/home/config" "$work/home/config/ordnax" | sort -u)" == 700 ]] ||
  fail "the settings folders are not private: $(stat -c '%n %a' "$work/home/config" "$work/home/config/ordnax")"
[[ "$(cat "$full_screen_file")" == fullscreen ]] || fail "the full-screen choice is not kept"
[[ "$(stat -c %a "$settings" "$full_screen_file" | sort -u)" == 600 ]] ||
  fail "the settings files are not private: $(stat -c '%n %a' "$settings" "$full_screen_file")"
[[ -z "$(channel)" ]] || fail "the sound channel is left behind: $(channel)"
[[ ! -s "$err" ]] || fail "the game complained: $(cat "$err")"

# 2. Without sound, in full screen as it was left.
play nosound --nosound
expect_size 1280x1024 "the choice kept from the last run"
grep -q '^Init_SndSrv: Done\.' "$out" || fail "the start-up log changed without sound"
[[ -z "$(sound_server)" ]] || fail "a sound server runs under --nosound"
[[ -z "$(channel)" ]] || fail "a sound channel was made under --nosound"
keys Return Return
quit_from_main_menu
finish 0
[[ ! -s "$err" ]] || fail "the game complained under --nosound: $(cat "$err")"

# 3. Killed outright: nothing can remove the channel then.
play killed
killed_channel=$(channel)
kill -KILL "$game"
finish 137
[[ "$(channel)" == "$killed_channel" ]] || fail "the killed game's channel is not what it was: $(channel)"

# 4. --window for this run only, ended by SIGTERM; the killed game's channel is cleared.
play window --window
expect_size 960x720 "--window"
[[ -n "$(channel)" ]] || fail "no sound channel"
[[ "$(channel | wc -l)" -eq 1 && "$(channel)" != "$killed_channel" ]] ||
  fail "the killed game's channel is still there: $(channel)"
kill -TERM "$game"
finish 0
[[ -z "$(channel)" ]] || fail "the sound channel is left behind after SIGTERM: $(channel)"
[[ "$(cat "$full_screen_file")" == fullscreen ]] || fail "--window changed the choice kept"
cmp "$settings" "$expected_settings" || fail "the settings changed"

# 5. Settings that are no files: each is told, the defaults are used, and nothing waits or grows.
mv "$settings" "$work/settings-kept"
ln -s /dev/zero "$settings"
mv "$full_screen_file" "$work/screen-kept"
mkfifo "$full_screen_file"
[[ ${#as_player[@]} -eq 0 ]] || chown -h 65534:65534 "$settings" "$full_screen_file"
play odd
expect_size 960x720 "no full-screen choice to read"
keys Return Return
quit_from_main_menu
finish 0
((start_ms <= plain_start_ms + 2000)) || fail "the start took $start_ms ms, a plain one $plain_start_ms ms"
((peak_kb <= plain_peak_kb + 20000)) || fail "the start-up grew to $peak_kb kB, a plain one $plain_peak_kb kB"
expected_err="ordnax: cannot read the full-screen choice from $full_screen_file: not a regular file; none is taken.
ordnax: cannot read the settings from $settings: it is a link, which is not followed there; the defaults are used."
[[ "$(cat "$err")" == "$expected_err" ]] || fail "the messages are not the two expected: $(cat "$err")"
rm "$settings" "$full_screen_file"
mv "$work/settings-kept" "$settings"
mv "$work/screen-kept" "$full_screen_file"

[[ -z "$(ls -A "$work/cwd")" ]] || fail "files appeared in the working directory: $(ls -A "$work/cwd")"
listing > "$work/logs/stage-after.txt"
diff "$work/logs/stage-before.txt" "$work/logs/stage-after.txt" > /dev/null || fail "the installed tree changed"
home_files=$(cd "$work/home" && find . -mindepth 1 | sort | tr '\n' ' ')
[[ "$home_files" == "./config ./config/ordnax ./config/ordnax/ORDNAX.CFG ./config/ordnax/SCREEN.CFG " ]] ||
  fail "the home folder holds more than the settings: $home_files"

player=$(id -un)
[[ ${#as_player[@]} -eq 0 ]] || player=nobody
echo "installed game: 5 runs as $player (start-up: plain $plain_start_ms ms, $plain_peak_kb kB;" \
  "odd settings $start_ms ms, $peak_kb kB), $(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN {printf "%.1f", b - a}') s"
chmod -R u+w "$work"
rm -rf "$work"
