#!/usr/bin/env bash
# Fuzzes the GIF decoder with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer.
#   tests/fuzz/run_gif_fuzz.sh [SECONDS [WORK_DIR]]    (default 20 s in build/fuzz-gif)
# The corpus grows in WORK_DIR/corpus from run to run; a crash, a hang (10 s on one input) or a
# sanitizer report leaves the input in WORK_DIR and fails. Exits 77 (skipped) where clang++ or
# its libFuzzer runtime (Debian: clang, libclang-rt-14-dev) is missing.
set -euo pipefail
seconds=${1:-20}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${2:-$root/build/fuzz-gif}
cxx=${FUZZ_CXX:-clang++}
mkdir -p "$work/corpus" "$work/seeds"

if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "run_gif_fuzz: skipped, no $cxx"
  exit 77
fi
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$work/probe.cpp"
if ! "$cxx" -fsanitize=fuzzer "$work/probe.cpp" -o "$work/probe" >/dev/null 2>&1; then
  echo "run_gif_fuzz: skipped, $cxx cannot link libFuzzer"
  exit 77
fi

"$cxx" -std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" "$root/tests/fuzz/gif_fuzz.cpp" "$root/src/data/gif_decoder.cpp" -o "$work/gif_fuzz"
"$cxx" -std=c++20 -O1 -I"$root/tools" "$root/tests/fuzz/make_gif_seeds.cpp" "$root/tools/gif_encoder.cpp" \
  -o "$work/make_gif_seeds"
"$work/make_gif_seeds" "$work/seeds"
cp "$root/DATA/PICTURES/TITLE.GIF" "$work/seeds/title.gif"

exec "$work/gif_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/" "$work/corpus" "$work/seeds"
