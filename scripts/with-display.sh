#!/usr/bin/env bash
# Runs a command with an X display. Without DISPLAY it starts a private Xvfb with the
# openbox window manager (maximize and iconify need one) and stops both afterwards.
set -euo pipefail
if [[ -n "${DISPLAY:-}" ]]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
  bash -c 'openbox >/dev/null 2>&1 & wm=$!; "$@"; rc=$?; kill $wm 2>/dev/null; exit $rc' _ "$@"
