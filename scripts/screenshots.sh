#!/usr/bin/env bash
# Makes the README's screenshots (docs/screenshots/*.png) from the program's real windows in
# demo mode: on a virtual display with a window manager, the demo road test logs in with the
# demo account, chooses a unit in the catalogue, downloads it, types a record and exports the
# index, and saves each window as it shows it (catalogue, main window with a scan and the
# form, export window). Run as root on a fresh Debian 12 like the other scripts; the pictures
# go to the folder given as the first argument (default docs/screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
out=$(realpath -m "${1:-docs/screenshots}")
dir=${MERO_BUILD_DIR:-build}
bash scripts/configure.sh "$dir"
cmake --build "$dir" --target form_test_demo_road
mkdir -p "$out"
# The Polish locale, as a volunteer's desktop has it; the real display plug-in, not offscreen.
export LC_ALL=pl_PL.UTF-8 QT_QPA_PLATFORM=xcb MERO_SCREENSHOT_DIR="$out"
xvfb-run -a -s "-screen 0 1400x1000x24" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  "$0" --gtest_filter="DemoRoad.*"
  rc=$?
  kill "$wm" 2>/dev/null || true
  exit $rc' "$dir/tests/form_test_demo_road"
ls -l "$out"
