#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# check_command_lines.sh GAME RUNNER DATA VERSION WORK: the command lines of the game (GAME, on
# SDL's dummy video driver) and of the headless runner (RUNNER, in a directory holding a copy
# of DATA): for each, the exit status and the first line printed (standard output and error
# together). VERSION is the project's version, which --version must print as the start-up log
# does. WORK is a scratch directory, removed when every row passes.
set -uo pipefail
game=$1 runner=$2 data=$3 version=$4 work=$5
rm -rf "$work"
mkdir -p "$work/alone" "$work/runs"
cp -r "$data" "$work/runs/DATA"
rm -rf "$work/runs/DATA/CONFIG"
printf 'quit\n' > "$work/runs/quit.txt"
printf '# ordnax-replay 1\n# game %s\n# seed 5\n' "$version" > "$work/runs/cut.ordnax-replay"
# The game copied alone into a folder with no DATA beside it, nor any install prefix above.
cp "$game" "$work/alone/ordnax"
alone=$work/alone/ordnax
nodata="ordnax: cannot find the game's data: no folder $work/alone/DATA, $work/alone/run/DATA, $(realpath -m -s "$work/alone/../../../share/games/ordnax/DATA")"
usage="ordnax-headless [--seed N] [--out DIR] [--trace FILE] [--last FILE [--resume]] SCRIPT"
help="Usage: ordnax [--fullscreen | --window] [--nosound] [--host[=[ADDRESS:]PORT]]"
see="(ordnax --help lists the options)"
seed="ordnax-headless: --seed takes a whole number from 0 to 4294967295"
host="ordnax: --host takes PORT or ADDRESS:PORT (an IPv4 address or localhost, a port from 0 to 65535), not"

failures=0 rows=0
Name() { if [[ $1 == "$alone" ]]; then echo "ordnax(alone)"; else basename "$1"; fi; }
# row STATUS FIRST_LINE PROGRAM ARGUMENT...: runs one command line in the runner's directory.
row() {
  local status=$1 first=$2
  shift 2
  rows=$((rows + 1))
  local out rc
  out=$(cd "$work/runs" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 20 "$@" 2>&1 < /dev/null)
  rc=$?
  local line=${out%%$'\n'*}
  local shown="${*:2}"
  if [[ $rc -ne $status || "$line" != "$first" ]]; then
    echo "FAIL: $(Name "$1") $shown"
    echo "  status $rc, expected $status"
    echo "  first line: $line"
    echo "  expected:   $first"
    failures=$((failures + 1))
  else
    printf '%-3s %-60s %s\n' "$rc" "$(Name "$1") $shown" "$line"
  fi
}

row 0 "$help"                                        "$game" --help
row 0 "$help"                                        "$game" --window --nosound --help
row 0 "Ordnax Version $version"                      "$game" --version
row 0 "Ordnax Version $version"                      "$game" --fullscreen --window --version
row 0 "$help"                                        "$alone" --help
row 0 "Ordnax Version $version"                      "$alone" --version
row 2 "ordnax: unknown option --foo $see"            "$game" --foo
row 2 "ordnax: unknown option -f $see"               "$game" -f
row 2 "ordnax: unknown option --full $see"           "$game" --full
row 2 "ordnax: unknown option --sound $see"          "$game" --sound=off
row 2 "ordnax: --nosound takes no value, not yes $see" "$game" --nosound=yes
row 2 "ordnax: --fullscreen takes no value, not 1 $see" "$game" --fullscreen=1
row 2 "ordnax: unexpected argument play $see"        "$game" play
row 2 "ordnax: unexpected argument \"\" $see"        "$game" ""
row 2 "ordnax: unknown option --bogus $see"          "$game" --help --bogus
row 2 "ordnax: unknown option --bogus $see"          "$alone" --bogus
row 1 "$nodata"                                      "$alone"
row 1 "$nodata"                                      "$alone" --nosound --fullscreen
row 1 "$nodata"                                      "$alone" --host=127.0.0.1:0

# Hosting guests: the forms taken, and those refused before anything starts.
row 0 "Ordnax Version $version"                      "$game" --host --version
row 0 "Ordnax Version $version"                      "$game" --host=0 --version
row 0 "Ordnax Version $version"                      "$game" --host=localhost:28645 --version
row 0 "Ordnax Version $version"                      "$game" --host=192.168.1.10:65535 --version
for bad in "" abc 65536 -1 " 80" 127.0.0.1 1.2.3:80 1.2.3.4: 1.2.3.4.5:80 256.0.0.1:80 "[::1]:80" :80 example.org:80; do
  shown=$bad
  [[ -n "$bad" ]] || shown='""'
  row 2 "$host $shown $see"                          "$game" "--host=$bad"
done
row 2 "ordnax: unknown option --hosting $see"        "$game" --hosting
# An address that is not this machine's: one line, and no window (the console's log would follow).
row 1 "ordnax: cannot listen on 192.0.2.1:0: Cannot assign requested address" "$game" --host=192.0.2.1:0 --nosound
lines=$(cd "$work/runs" && SDL_VIDEODRIVER=dummy timeout 20 "$game" --host=192.0.2.1:0 --nosound 2>&1 < /dev/null | wc -l)
if [[ $lines -ne 1 ]]; then
  echo "FAIL: a game that cannot host printed $lines lines, not one"
  failures=$((failures + 1))
fi

# A game hosting on a free port of 127.0.0.1: the link first, on a line of its own; its server
# answers; a second game cannot take the same port; a SIGTERM ends the first one as ever.
rows=$((rows + 1))
(cd "$work/runs" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec timeout 30 "$game" --host=127.0.0.1:0 --nosound \
  > "$work/hosting.out" 2> "$work/hosting.err" < /dev/null) &
hosting=$!
for _ in $(seq 100); do
  [[ -s "$work/hosting.out" ]] && break
  sleep 0.1
done
join=$(head -n 1 "$work/hosting.out")
port=$(sed -n 's|^join: http://127\.0\.0\.1:\([0-9]*\)/#[0-9a-f]\{32\}$|\1|p' <<< "$join")
answer=""
if [[ -n "$port" ]] && exec 3<> "/dev/tcp/127.0.0.1/$port"; then
  printf 'GET /sound/TICK.WAV HTTP/1.0\r\n\r\n' >&3
  read -r -t 5 answer <&3 || true
  exec 3<&-
fi
if [[ -z "$port" || "$answer" != $'HTTP/1.0 200 OK\r' ]]; then
  echo "FAIL: ordnax --host=127.0.0.1:0"
  echo "  first line: $join"
  echo "  its server answered: $answer"
  failures=$((failures + 1))
else
  printf '%-3s %-60s %s\n' 0 "ordnax --host=127.0.0.1:0" "$join"
  row 1 "ordnax: cannot listen on 127.0.0.1:$port: Address already in use" "$game" "--host=127.0.0.1:$port" --nosound
fi
kill -TERM "$hosting" 2> /dev/null
wait "$hosting"
status=$?
if [[ $status -ne 0 ]]; then
  echo "FAIL: the hosting game ended with status $status after SIGTERM"
  cat "$work/hosting.err"
  failures=$((failures + 1))
fi

# Recordings that cannot be played back: refused with one line and status 2, before any window
# or the data are looked for (the game alone has none).
damaged="is a damaged recording"
printf '# ordnax-replay 1\n# game 0.9\n' > "$work/runs/other.ordnax-replay"
printf '# ordnax-replay 1\n# game %s\n# seed 7\n# settings none\n#@ 1.000 5\nkey Nope\n' "$version" \
  > "$work/runs/damaged.ordnax-replay"
printf '# ordnax-replay 1\n# game %s\n# seed 7\n# settings 00\n' "$version" > "$work/runs/settings.ordnax-replay"
printf '# ordnax-replay 1\n# game %s\n# seed 7\n# settings none\n#@ 2.000 9\nkey a\n#@ 1.000 10\nkey b\n' \
  "$version" > "$work/runs/back.ordnax-replay"
row 2 "ordnax: quit.txt is not a recording of the game" "$game" --replay quit.txt
row 2 "ordnax: quit.txt is not a recording of the game" "$alone" --replay=quit.txt
row 2 "ordnax: other.ordnax-replay was recorded by another version of the game (Ordnax 0.9); this is Ordnax $version" \
  "$game" --replay other.ordnax-replay
row 2 "ordnax: damaged.ordnax-replay $damaged (line 6: not a command of a recording)" "$game" --replay damaged.ordnax-replay
row 2 "ordnax: settings.ordnax-replay $damaged (line 4: the settings record)"       "$game" --replay settings.ordnax-replay
row 2 "ordnax: back.ordnax-replay $damaged (line 7: the moments go back)"       "$game" --replay back.ordnax-replay
row 2 "ordnax: cannot read the recording nope.ordnax-replay: No such file or directory" "$game" --replay nope.ordnax-replay
row 2 "ordnax: --replay needs a FILE $see"           "$game" --replay
row 2 "ordnax: --record needs a FILE $see"           "$game" --record=
row 2 "ordnax: --replay and --resume cannot go together $see" "$game" --replay quit.txt --resume
row 2 "ordnax: --resume takes no value, not 1 $see"  "$game" --resume=1
lines=$(cd "$work/runs" && SDL_VIDEODRIVER=dummy timeout 20 "$game" --replay damaged.ordnax-replay 2>&1 < /dev/null | wc -l)
if [[ $lines -ne 1 ]]; then
  echo "FAIL: a recording refused printed $lines lines, not one"
  failures=$((failures + 1))
fi

row 0 "usage: $usage"                                "$runner" --help
row 0 ""                                             "$runner" --seed 4294967295 quit.txt
row 0 ""                                             "$runner" --seed 0 --out . quit.txt
row 2 "usage: $usage"                                "$runner"
row 2 "$seed, not \"abc\" (usage: $usage)"           "$runner" --seed abc quit.txt
row 2 "$seed, not \"4294967296\" (usage: $usage)"    "$runner" --seed 4294967296 quit.txt
row 2 "$seed, not \"-1\" (usage: $usage)"            "$runner" --seed -1 quit.txt
row 2 "$seed, not \" 7\" (usage: $usage)"            "$runner" --seed " 7" quit.txt
row 2 "$seed, not \"0x10\" (usage: $usage)"          "$runner" --seed 0x10 quit.txt
row 2 "$seed, not \"\" (usage: $usage)"              "$runner" --seed "" quit.txt
row 2 "ordnax-headless: --seed needs a value (usage: $usage)" "$runner" quit.txt --seed
row 2 "ordnax-headless: --out needs a value (usage: $usage)"  "$runner" --out "" quit.txt
row 2 "ordnax-headless: unknown option --bogus (usage: $usage)" "$runner" --bogus quit.txt
row 2 "ordnax-headless: one script only, not quit.txt and quit.txt (usage: $usage)" "$runner" quit.txt quit.txt
row 2 "ordnax-headless: cannot read nope.txt"        "$runner" nope.txt
row 2 "ordnax-headless: --resume takes up the file of --last (usage: $usage)" "$runner" --resume quit.txt
row 0 "ordnax-headless: no tournament was left to resume; the script plays as usual" \
  "$runner" --last none.ordnax-replay --resume quit.txt
row 2 "ordnax-headless: cut.ordnax-replay is a damaged recording (line 3: the header is not whole)" \
  "$runner" --last cut.ordnax-replay --resume quit.txt

# The game that found no data wrote nothing and started nothing beside itself.
left=$(cd "$work/alone" && ls -A | grep -v '^ordnax$' || true)
if [[ -n "$left" ]]; then
  echo "FAIL: the game without data left files beside it: $left"
  failures=$((failures + 1))
fi
echo "$rows command lines, $failures failed"
[[ $failures -eq 0 ]] || exit 1
rm -rf "$work"
