#!/usr/bin/env bash
# Times the program's start to its shown main window against a minimal Qt window, with
# hyperfine. MERO_EXIT_AFTER_SHOW=1 ends the program right after its main window's first paint;
# the minimal window ends the same way. Both run in a data folder of their own under a temporary
# folder, on the display given (DISPLAY) or else on a private X server (xvfb-run). Qt's offscreen
# platform talks to no display server: its minimal window costs next to nothing there, and the
# ratio would weigh only the program's own work. MERO_STARTUP_OFFSCREEN=1 measures there anyway.
# Usage: bench/startup.sh [build dir, default build] [runs, default 20]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
runs=${2:-20}
command -v hyperfine >/dev/null || { echo "hyperfine is missing (scripts/install-deps.sh installs it)"; exit 1; }
if [ -z "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  if [ -z "${MERO_STARTUP_OFFSCREEN:-}" ] && command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1400x900x24" bash "$0" "$build" "$runs"
  fi
  export QT_QPA_PLATFORM=offscreen
fi
cmake --build "$build" --target mero minimal_window >/dev/null
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export MERO_EXIT_AFTER_SHOW=1 MERO_DATA_DIR="$data"
# One start first: the data folder's files and folders exist for every timed start after it.
"$build/mero" >/dev/null 2>&1 || true
hyperfine --warmup 3 --runs "$runs" -N \
  --command-name "minimal window" "$build/bench/minimal_window" \
  --command-name "MERO" "$build/mero"
