#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# bench/remote_bench.sh BUILD_DIR: the hosted game over loopback with real browsers, as
# bench/remote_bench.mjs says: host frame to guest canvas latency, bytes a second a guest idle
# and during a flight, the game's CPU with 1 guest and with 8. Needs what the web tests need
# (Node 18, Chromium, the npm packages of tests/web, installed here when missing), Xvfb,
# xdotool, ImageMagick and python3. The game runs in a scratch folder, removed afterwards.
# SECONDS_TO_MEASURE (5) is the CPU window; ORDNAX_PERF=FILE records the hosted game with perf.
set -euo pipefail
build=$(cd "${1:?usage: bench/remote_bench.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
for tool in node Xvfb xdotool import python3; do
  command -v "$tool" >/dev/null || { echo "remote bench: no $tool" >&2; exit 1; }
done
if [[ ! -d "$here/../tests/web/node_modules/playwright-core" ]]; then
  (cd "$here/../tests/web" && npm ci --prefer-offline --no-audit --no-fund >/dev/null)
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/ordnax-remote-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
node "$here/remote_bench.mjs" "$work/game" "$build/ordnax" "$build/sndsrv"
