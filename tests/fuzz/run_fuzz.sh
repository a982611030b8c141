#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Fuzzes one of the game's readers with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer.
#   tests/fuzz/run_fuzz.sh TARGET [SECONDS [WORK_DIR]]    (default 20 s in build/fuzz-TARGET)
# TARGET is one of
#   gif_decoder     the title picture's header reader and decoder
#   settings        the settings file, loaded and saved again
#   text_lists      the taunts, names and weapon lists
#   tank_images     the tank image file, and tanks drawn from it
#   font            the font file, and every character drawn from it
#   sound_commands  the sound server's codes and command file
#   module          the sound server's module reader and player
#   wav             the sound server's loader of effects: the header's check, decoding, conversion
#   runner_script   the headless runner's script parser
#   guest_messages  the check of what a guest's page sends the game
# Each starts from the committed files it reads (DATA, tests/scripts). The corpus grows in
# WORK_DIR/corpus from run to run; a crash, a hang (10 s on one input), a sanitizer report or a
# failed check of the target leaves the input in WORK_DIR and fails. Exits 77 (skipped) where
# clang++ or its libFuzzer runtime (Debian: clang, libclang-rt-14-dev) is missing.
set -euo pipefail
target=${1:-}
seconds=${2:-20}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${3:-$root/build/fuzz-$target}
cxx=${FUZZ_CXX:-clang++}
fuzz=$root/tests/fuzz

# The loaders read through the host: with the stand-in host, and the game's reading policies.
loader=("$fuzz/fuzz_host.cpp" "$root/src/core/files.cpp" "$root/src/core/ending.cpp" "$root/src/core/numeric.cpp")
libraries=()
case "$target" in
  gif_decoder) sources=("$fuzz/gif_fuzz.cpp" "$root/src/data/gif_decoder.cpp") ;;
  settings) sources=("$fuzz/settings_fuzz.cpp" "$root/src/data/settings.cpp" "${loader[@]}") ;;
  text_lists) sources=("$fuzz/text_lists_fuzz.cpp" "$root/src/data/text_lists.cpp" "${loader[@]}") ;;
  tank_images) sources=("$fuzz/tanks_fuzz.cpp" "$root/src/battlefield/tanks.cpp" "$root/src/screen/graphics.cpp" "${loader[@]}") ;;
  font) sources=("$fuzz/font_fuzz.cpp" "$root/src/screen/font.cpp" "$root/src/screen/graphics.cpp" "${loader[@]}") ;;
  sound_commands)
    # The whole server but its entry and its log (the target keeps the log quiet).
    sources=("$fuzz/sound_commands_fuzz.cpp" "$root/src/host/mailbox.cpp" -DORDNAX_DATA_DIR="\"$root/DATA\"")
    for f in "$root"/src/sndsrv/*.cpp; do
      case "$(basename "$f")" in main.cpp | log.cpp) ;; *) sources+=("$f") ;; esac
    done
    read -r -a cflags <<<"$(pkg-config --cflags sdl2 alsa)"
    read -r -a libraries <<<"$(pkg-config --libs sdl2 alsa)"
    sources+=("${cflags[@]}")
    ;;
  module) sources=("$fuzz/module_fuzz.cpp" "$root/src/sndsrv/module.cpp") ;;
  wav)
    # The server's loader and mixer with SDL, on its dummy audio driver.
    sources=("$fuzz/wav_fuzz.cpp" "$root/src/sndsrv/audio.cpp" "$root/src/sndsrv/wav_header.cpp" "$root/src/sndsrv/module.cpp")
    read -r -a cflags <<<"$(pkg-config --cflags sdl2 alsa)"
    read -r -a libraries <<<"$(pkg-config --libs sdl2 alsa)"
    sources+=("${cflags[@]}")
    ;;
  runner_script) sources=("$fuzz/script_fuzz.cpp" "$root/src/host/headless_script.cpp") ;;
  guest_messages) sources=("$fuzz/guest_messages_fuzz.cpp" "$root/src/host/remote_decode.cpp") ;;
  *)
    echo "usage: run_fuzz.sh gif_decoder|settings|text_lists|tank_images|font|sound_commands|module|wav|runner_script|guest_messages [SECONDS [WORK_DIR]]" >&2
    exit 2
    ;;
esac

mkdir -p "$work/corpus"
rm -rf "$work/seeds"
mkdir -p "$work/seeds"
seeds=$work/seeds
if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "run_fuzz: skipped, no $cxx"
  exit 77
fi
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$work/probe.cpp"
if ! "$cxx" -fsanitize=fuzzer "$work/probe.cpp" -o "$work/probe" >/dev/null 2>&1; then
  echo "run_fuzz: skipped, $cxx cannot link libFuzzer"
  exit 77
fi

# The game's name of a file under DATA: DATA\SOUNDS\BOOM.WAV.
game_name() { printf '%s' "${1#"$root"/}" | tr / '\\'; }

case "$target" in
  gif_decoder)
    "$cxx" -std=c++20 -O1 -I"$root/tools" "$fuzz/make_gif_seeds.cpp" "$root/tools/gif_encoder.cpp" -o "$work/make_gif_seeds"
    "$work/make_gif_seeds" "$seeds"
    cp "$root/DATA/PICTURES/TITLE.GIF" "$seeds/title.gif"
    ;;
  settings)
    # No settings file is shipped: the record the start-up defaults save as.
    printf '\xCD\xCC\x1C\x41\x00\x00\x32\x00\x05\x00\x0A\x00\x0F\x00\x00\x00\x00\x00\x00\x00\x18\x40\x00\x00\x4B\x00\x02\x00\x01\x00\xC4\x09\x00\x00\x0A\x00' >"$seeds/defaults.cfg"
    ;;
  text_lists) cp "$root"/DATA/TXT/*.TXT "$seeds/" ;;
  tank_images) cp "$root/DATA/MISC/GRA.DAT" "$seeds/" ;;
  font) cp "$root/DATA/MISC/ORDNAX.FNT" "$seeds/" ;;
  sound_commands)
    # The commands the game sends, naming the shipped files, names the target's tree has as
    # links (out of DATA and within it), and every code alone; the first byte is the code.
    {
      printf '\x03'
      for f in "$root"/DATA/SOUNDS/*.WAV; do printf '%s\r\n' "$(game_name "$f")"; done
    } >"$seeds/load_sounds"
    n=0
    for f in "$root"/DATA/MUSIC/*.MOD; do
      printf '\x01%s\r\n 1 \r\n 1 \r\n 1 \r\n 0 \r\n' "$(game_name "$f")" >"$seeds/music$((n += 1))"
    done
    printf '\x02 1 \r\n' >"$seeds/stop_music"
    printf '\x04 50 \r\n 75 \r\n 50 \r\n' >"$seeds/volumes"
    printf '\x03DATA\\SOUNDS\\OUT.WAV\r\nDATA\\AWAY\\SECRET.WAV\r\nDATA\\MUSIC\\BACK.WAV\r\nDATA\\SOUNDS\\NONE.WAV\r\n' >"$seeds/links"
    for code in $(seq 0 255); do printf "\\x$(printf %02x "$code")" >"$seeds/code$code"; done
    ;;
  module)
    # Our songs, and the first of them in a six- and an eight-channel file's clothes.
    cp "$root"/DATA/MUSIC/*.MOD "$seeds/"
    for tag in 6CHN 8CHN; do
      { head -c 1080 "$root/DATA/MUSIC/MUS1.MOD"; printf '%s' "$tag"; tail -c +1085 "$root/DATA/MUSIC/MUS1.MOD"; } >"$seeds/$tag.mod"
    done
    ;;
  runner_script) cp "$root"/tests/scripts/*.txt "$seeds/" ;;
  guest_messages)
    # Each kind as the page sends it, and a stream: a hello, then a key held and let go, a
    # typed letter and an arrow, and the mouse clicked.
    printf '\x01kkkkkkkkkkkkkkkktttttttttttttttt' >"$seeds/hello"
    printf '\x02\x48' >"$seeds/key"
    printf '\x03a' >"$seeds/typed"
    printf '\x03\x00H' >"$seeds/arrow"
    printf '\x04\x7f\x02\xc7\x00\x01' >"$seeds/mouse"
    printf '\x21\x00\x01kkkkkkkkkkkkkkkktttttttttttttttt\x02\x01\x02\x48\x02\x01\x02\xc8\x02\x01\x03a\x03\x00\x03\x00K\x06\x05\x04\x00\x01\x64\x00\x01' >"$seeds/stream"
    ;;
esac

"$cxx" -std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" -I"$fuzz" "${sources[@]}" "${libraries[@]}" -o "$work/$target"
cd "$work"
# libFuzzer's own failures exit 77 unless told otherwise, which would read as "skipped".
exec "$work/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -error_exitcode=1 -timeout_exitcode=1 -artifact_prefix="$work/" "$work/corpus" "$seeds"
