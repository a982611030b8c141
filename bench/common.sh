# SPDX-License-Identifier: GPL-2.0-or-later
# Shared by the whole-process benchmarks (sourced): a virtual display and scratch run directories.
# Nothing here touches the player's run directory or settings.

# start_xvfb WxH: starts Xvfb on a display number the server picks itself (-displayfd), exports
# DISPLAY and sets XVFB_PID; stop_xvfb ends it.
start_xvfb() {
  local ready
  ready=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 200); do
    [[ -s "$ready" ]] && break
    sleep 0.05
  done
  [[ -s "$ready" ]] || { echo "bench: Xvfb did not start" >&2; rm -f "$ready"; return 1; }
  DISPLAY=:$(head -n 1 "$ready")
  export DISPLAY
  rm -f "$ready"
}
stop_xvfb() {
  if [[ -n "${XVFB_PID:-}" ]]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  XVFB_PID=
}

# scratch_run_dir [BUILD_DIR]: prints a new directory holding a fresh copy of the shipped DATA
# and no settings file, so the game starts with its default settings; with a build directory,
# copies of its ordnax and sndsrv too, since the game takes the data that lies beside its own
# program (started from the build tree it would use the player's run directory).
# remove_scratch_dir DIR removes it.
scratch_run_dir() {
  local dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/ordnax-bench.XXXXXX")
  cp -r "$(dirname "${BASH_SOURCE[0]}")/../DATA" "$dir/DATA"
  mkdir -p "$dir/DATA/CONFIG"
  if [[ -n "${1:-}" ]]; then cp "$1/ordnax" "$1/sndsrv" "$dir/"; fi
  echo "$dir"
}
remove_scratch_dir() { [[ -n "$1" && "$1" == */ordnax-bench.* ]] && rm -rf "$1"; }

# cpu_ns PID...: CPU time of every thread of the processes so far, in nanoseconds, from the
# scheduler's counters (independent of the tick size).
cpu_ns() {
  local pid
  for pid in "$@"; do cat /proc/"$pid"/task/*/schedstat 2>/dev/null; done | awk '{s += $1} END {printf "%.0f\n", s}'
}

# child_of PID: the first child process (the game's sound server), or nothing.
child_of() { cat /proc/"$1"/task/"$1"/children 2>/dev/null | awk '{print $1}'; }

# hwm_kb PID: the process's peak resident memory (VmHWM) in kB.
hwm_kb() { awk '/^VmHWM:/ {print $2}' /proc/"$1"/status 2>/dev/null; }
