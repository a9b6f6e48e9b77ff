#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs each for a fixed number of runs,
# then prints what each run did. Usage:
#   fuzz/run.sh [target ...]        (default: every fuzz_* target)
# Settings from the environment: RUNS (runs per target, default 2000000), JOBS (build jobs,
# default 1), MAX_LEN (longest input, default 65536), TIMEOUT (seconds one input may take, default
# 60: the pattern matcher's worst cases use its whole step budget, seconds when instrumented on a
# busy machine), NO_BUILD=1 to run what is built.
# Seeds come from the tests' fixtures (tests/data) and fuzz/seeds/<target>/; what a run learns
# stays in build-fuzz/corpus/<target>/, and a failing input is saved as
# build-fuzz/artifacts/<target>/crash-* (or leak-*, timeout-*, oom-*).
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build-fuzz
runs=${RUNS:-2000000}
jobs=${JOBS:-1}
maxlen=${MAX_LEN:-65536}
timeout=${TIMEOUT:-60}

if [ "${NO_BUILD:-0}" != 1 ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DCCACHE_PROGRAM=CCACHE_PROGRAM-NOTFOUND -DMERO_FUZZ=ON -DMERO_BUILD_TESTS=OFF -DMERO_BUILD_BENCH=OFF >/dev/null ||
    exit 1
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$here"/fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
if [ "${NO_BUILD:-0}" != 1 ]; then
  nice -n 10 cmake --build "$build" -j"$jobs" --target "${targets[@]}" || exit 1
fi

# The fixtures each reader is seeded with.
seeds_of() {
  case $1 in
    fuzz_index_file) ls "$here"/tests/data/index/*.mero ;;
    fuzz_json) ls "$here"/tests/data/json/* "$here"/tests/data/localunit/*.json "$here"/tests/data/ai/*.json ;;
    fuzz_local_unit) ls "$here"/tests/data/localunit/*.json ;;
    fuzz_ai_answer) ls "$here"/tests/data/ai/*.json ;;
  esac 2>/dev/null
  ls "$here"/fuzz/seeds/"$1"/* 2>/dev/null
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
status=0
summary=()
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  artifacts=$build/artifacts/$t
  mkdir -p "$corpus" "$artifacts"
  for s in $(seeds_of "$t"); do cp -n "$s" "$corpus"/ 2>/dev/null; done
  log=$build/logs/$t.log
  mkdir -p "$build/logs"
  start=$(date +%s)
  nice -n 10 "$build/fuzz/$t" -runs="$runs" -max_len="$maxlen" -timeout="$timeout" -rss_limit_mb=2048 \
    -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1
  rc=$?
  secs=$(($(date +%s) - start))
  done_runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*')
  corp=$(ls "$corpus" | wc -l)
  if [ $rc -eq 0 ]; then verdict=clean; else verdict="FAILED (exit $rc, see $log)"; status=1; fi
  summary+=("$(printf '%-24s runs %9s  %5ss  cov %6s  corpus %5s  %s' "$t" "${done_runs:-?}" "$secs" "${cov:-?}" "$corp" "$verdict")")
  echo "${summary[-1]}"
done
echo
echo "== fuzz summary ($runs runs asked per target)"
printf '%s\n' "${summary[@]}"
exit $status
