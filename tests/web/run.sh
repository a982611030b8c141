#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The guests' page's tests: installs their npm packages from the lock when they are not there
# yet, then runs one test file in headless Chromium. Exits 77 (skipped) without Node 18 or
# newer, npm, or Chromium, and for the real game's tests also without Xvfb, xdotool or
# ImageMagick's import (the window's picture).
#   run.sh page [SHOTS]: page.test.mjs against a fake game; screenshots in SHOTS (default
#     /tmp/ordnax-web).
#   run.sh game WORK ORDNAX SNDSRV DATA WEB: game.test.mjs with the real game ORDNAX (and its
#     sound server SNDSRV) run on copies of DATA and WEB in the scratch folder WORK, where its
#     logs and screenshots stay.
#   run.sh touch WORK ORDNAX SNDSRV DATA WEB: touch.test.mjs, the real game played from a phone,
#     the same way.
set -euo pipefail
cd "$(dirname "$0")"
skip() {
  echo "web tests skipped: $*"
  exit 77
}
which=${1:-page}
case "$which" in
  page) export ORDNAX_WEB_SHOTS=${2:-/tmp/ordnax-web} ;;
  game | touch)
    (($# == 6)) || { echo "usage: run.sh $which WORK ORDNAX SNDSRV DATA WEB" >&2; exit 2; }
    export ORDNAX_WORK=$2 ORDNAX_PROGRAM=$3 ORDNAX_SNDSRV=$4 ORDNAX_DATA=$5 ORDNAX_WEB=$6
    for tool in Xvfb xdotool import; do command -v "$tool" >/dev/null || skip "no $tool"; done
    ;;
  *) echo "usage: run.sh page [SHOTS] | run.sh game|touch WORK ORDNAX SNDSRV DATA WEB" >&2; exit 2 ;;
esac
command -v node >/dev/null || skip "no node"
(( $(node -p 'process.versions.node.split(".")[0]') >= 18 )) || skip "node $(node --version) is older than 18"
export CHROMIUM=${CHROMIUM:-/usr/bin/chromium}
[[ -x "$CHROMIUM" ]] || skip "no $CHROMIUM"
if [[ ! -d node_modules/playwright-core || ! -d node_modules/ws ]]; then
  command -v npm >/dev/null || skip "no npm"
  npm ci --prefer-offline --no-audit --no-fund >/dev/null || skip "npm ci failed: the packages cannot be had here"
fi
exec node --test "./$which.test.mjs"
