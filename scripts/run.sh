#!/usr/bin/env bash
# Installs what is missing, builds and starts MERO. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
dir=$(bash scripts/build.sh | tail -n 1)
exec "$dir/mero" "$@"
