#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. MERO_SANITIZE=1 runs them under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
dir=$(bash scripts/build.sh | tail -n 1)
cd "$dir"
ctest --output-on-failure -j2 --timeout 600
