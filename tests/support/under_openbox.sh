#!/usr/bin/env bash
# Runs a test program on the X display given by xvfb-run with openbox managing its windows, so
# that activation and focus behave as on a volunteer's desktop rather than as the offscreen
# platform fakes them.
set -u
openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
"$@"
rc=$?
kill "$wm" 2>/dev/null || true
wait "$wm" 2>/dev/null || true
exit $rc
