#!/usr/bin/env bash
# Runs a command with an X display. Without DISPLAY it starts a private Xvfb with the
# openbox window manager (maximize, iconify and frame-aware placement need one) and stops
# both afterwards. The command starts only once openbox manages the screen: a window mapped
# before that is placed by nobody, and window tests would race the manager's start.
set -euo pipefail
if [[ -n "${DISPLAY:-}" ]]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" bash -c '
  openbox >/dev/null 2>&1 & wm=$!
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    kill -0 $wm 2>/dev/null || { echo "openbox did not start" >&2; exit 1; }
    sleep 0.05
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
    { echo "openbox did not take the screen" >&2; kill $wm; exit 1; }
  "$@"; rc=$?; kill $wm 2>/dev/null; exit $rc' _ "$@"
