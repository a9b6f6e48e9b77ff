#!/usr/bin/env bash
# Configures and builds into build/ (or $MERO_BUILD_DIR). MERO_SANITIZE=1 builds with ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${MERO_BUILD_DIR:-build}
san=OFF
[ "${MERO_SANITIZE:-0}" = "1" ] && { san=ON; dir=${MERO_BUILD_DIR:-build-asan}; }
bash scripts/configure.sh "$dir" -DMERO_SANITIZE=$san
cmake --build "$dir"
echo "$dir"
