#!/usr/bin/env bash
# Configures a build folder the way every script builds: optimised (-O2) without debug
# information, which would make each of the test command's some 400 compilations a quarter
# slower. MERO_BUILD_TYPE=RelWithDebInfo (or Debug) gives a build for a debugger.
# Usage: scripts/configure.sh <build folder> [more cmake arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
shift
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${MERO_BUILD_TYPE:-Release}" \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" "$@" >/dev/null
