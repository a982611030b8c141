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
# The game copied alone into a folder with no DATA beside it, nor any install prefix above.
cp "$game" "$work/alone/ordnax"
alone=$work/alone/ordnax
nodata="ordnax: cannot find the game's data: no folder $work/alone/DATA, $work/alone/run/DATA, $(realpath -m -s "$work/alone/../../../share/games/ordnax/DATA")"
usage="ordnax-headless [--seed N] [--out DIR] [--trace FILE] SCRIPT"
help="Usage: ordnax [--fullscreen | --window] [--nosound]"
see="(ordnax --help lists the options)"
seed="ordnax-headless: --seed takes a whole number from 0 to 4294967295"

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

# The game that found no data wrote nothing and started nothing beside itself.
left=$(cd "$work/alone" && ls -A | grep -v '^ordnax$' || true)
if [[ -n "$left" ]]; then
  echo "FAIL: the game without data left files beside it: $left"
  failures=$((failures + 1))
fi
echo "$rows command lines, $failures failed"
[[ $failures -eq 0 ]] || exit 1
rm -rf "$work"
