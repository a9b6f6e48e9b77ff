#!/usr/bin/env bash
# Fault injection with figures (not part of the ordinary test command, which runs small
# versions of the same tests):
#  - KILLS (default 1000) SIGKILLs during index and unit saves, half of them within the first
#    two milliseconds of a save: every time the file must be one whole written version, never
#    older than the last save reported done, and the next start removes the .tmp left behind;
#  - saves into a full and into a read-only small filesystem (a 512 KiB tmpfs; needs the right
#    to mount, e.g. root, else these are reported as skipped);
#  - a log file that cannot be written;
#  - the demo server dropping connections, writing garbage, answering with noise and with
#    huge bodies, against the real login window;
#  - the program killed after typing and started again (the journal of typing).
set -euo pipefail
cd "$(dirname "$0")/.."
KILLS=${KILLS:-1000}
bash scripts/configure.sh build
nice cmake --build build -j2 --target model_test_crashsafe model_test_full_disk app_test_log_failure \
  login_test_server_faults app_test_journal_restore >/dev/null
export QT_QPA_PLATFORM=offscreen
status=0
run() {
  local name=$1; shift
  echo "== $name"
  if ! "$@" > "build/fault-$name.log" 2>&1; then status=1; fi
  grep -aE "^kills:|SKIPPED \]|^\[  PASSED|^\[  FAILED|Failure" "build/fault-$name.log" | cut -c1-200 || true
}
run kills env MERO_KILLS="$KILLS" nice build/tests/model_test_crashsafe
run small-disk nice build/tests/model_test_full_disk
run log nice build/tests/app_test_log_failure
run server nice build/tests/login_test_server_faults
run journal nice build/tests/app_test_journal_restore
exit $status
