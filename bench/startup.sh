#!/usr/bin/env bash
# Times the program's start to its shown main window against a minimal Qt window, with
# hyperfine. MERO_EXIT_AFTER_SHOW=1 ends the program right after its main window's first paint;
# the minimal window ends the same way. Both run in a data folder of their own under a temporary
# folder, on the display given (DISPLAY) or else Qt's offscreen platform.
# Usage: bench/startup.sh [build dir, default build] [runs, default 20]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
runs=${2:-20}
command -v hyperfine >/dev/null || { echo "hyperfine is missing (scripts/install-deps.sh installs it)"; exit 1; }
cmake --build "$build" --target mero minimal_window >/dev/null
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
if [ -z "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then export QT_QPA_PLATFORM=offscreen; fi
export MERO_EXIT_AFTER_SHOW=1 MERO_DATA_DIR="$data"
# One start first: the data folder's files and folders exist for every timed start after it.
"$build/mero" >/dev/null 2>&1 || true
hyperfine --warmup 3 --runs "$runs" -N \
  --command-name "minimal window" "$build/bench/minimal_window" \
  --command-name "MERO" "$build/mero"
