#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The guests' page's tests: installs their npm packages from the lock when they are not there
# yet, then runs them in headless Chromium. Exits 77 (skipped) without Node 18 or newer, npm, or
# Chromium. Screenshots go to the folder given (default /tmp/ordnax-web).
set -euo pipefail
cd "$(dirname "$0")"
skip() {
  echo "web tests skipped: $*"
  exit 77
}
command -v node >/dev/null || skip "no node"
(( $(node -p 'process.versions.node.split(".")[0]') >= 18 )) || skip "node $(node --version) is older than 18"
export CHROMIUM=${CHROMIUM:-/usr/bin/chromium}
[[ -x "$CHROMIUM" ]] || skip "no $CHROMIUM"
if [[ ! -d node_modules/playwright-core || ! -d node_modules/ws ]]; then
  command -v npm >/dev/null || skip "no npm"
  npm ci --prefer-offline --no-audit --no-fund >/dev/null || skip "npm ci failed: the packages cannot be had here"
fi
export ORDNAX_WEB_SHOTS=${1:-/tmp/ordnax-web}
exec node --test ./*.test.mjs
