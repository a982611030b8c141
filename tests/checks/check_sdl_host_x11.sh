#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The SDL host's tests that wait for events, run again in a real window under Xvfb, where the
# host sleeps on the X connection itself rather than in SDL's wait: keys, closes, signals and a
# pad's cursor steps must wake every kind of wait as they do under SDL's dummy driver. Each test
# runs in a process of its own, as CTest runs them. Exits 77 (skipped) when Xvfb is missing.
# Usage: check_sdl_host_x11.sh SDL_HOST_TESTS
set -euo pipefail
tests=$1
command -v Xvfb > /dev/null || { echo "skipped: no Xvfb"; exit 77; }
log=$(mktemp)
exec {xvfb_fd}< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2> "$log")
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null || true; rm -f "$log"' EXIT
read -r -t 20 -u "$xvfb_fd" display || { echo "Xvfb did not start"; cat "$log"; exit 1; }
export DISPLAY=:$display ORDNAX_TEST_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
# In a sanitizer build the leak check is left to the same tests on SDL's dummy driver: what the
# X and D-Bus libraries keep until exit is none of the game's.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
failed=0
for name in KeysBecomeSetOneScanCodesWithRepeats TypedQueueHoldsOneEntryPerKeyInTheDosEncoding \
            HeldKeyTableNeverKeepsAReleasedKey WindowKeysNeverReachTheGame \
            ClosingTheWindowEndsTheGameAtTheNextPoll ClosingEndsEveryKindOfWaitAtOnce \
            PresentsOnlyWhenSomethingVisibleChanged WhatChangedIsDrawnAsAWholeRedrawDrawsIt \
            AnAnimationIsPresentedOnceADisplayFrame AQuickClickIsSeenOnce \
            TabHeldFastForwardsOnlyAGameOfComputersAlone PadsPluggedInPlayAsTheKeyboard \
            APadMovesTheCursorAndClicks; do
  if "$tests" --gtest_filter="SdlHost.$name" --gtest_brief=1 > "$log.out" 2>&1; then
    echo "ok: $name"
  else
    echo "FAILED: $name"
    cat "$log.out"
    failed=1
  fi
done
rm -f "$log.out"
exit "$failed"
