#!/usr/bin/env bash
# Runs a command with an X display. Without DISPLAY it starts a private Xvfb with the
# openbox window manager (maximize, iconify and frame-aware placement need one) and stops
# it afterwards, and a second such display, named in ZAV_WINDOW_DISPLAY, for the tests that
# move the real pointer and place windows: other tests' windows must not cover theirs.
# Commands start only once openbox manages each screen (a window mapped before that is
# placed by nobody); on a loaded machine that can take seconds, so the wait is generous.
set -euo pipefail
if [[ -n "${DISPLAY:-}" ]]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" bash -c '
  set -u
  wait_for_wm() {  # display, openbox pid
    for _ in $(seq 1200); do
      DISPLAY=$1 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
      kill -0 $2 2>/dev/null || break
      sleep 0.05
    done
    echo "openbox did not take display $1" >&2
    return 1
  }
  openbox >/dev/null 2>&1 & wm=$!
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  xvfb2=$!
  for _ in $(seq 1200); do [[ -s $number_file ]] && break; sleep 0.05; done
  second=":$(head -n1 "$number_file")"
  [[ $second != ":" ]] || { echo "the second Xvfb did not start" >&2; kill $wm $xvfb2; exit 1; }
  rm -f "$number_file"
  DISPLAY=$second openbox >/dev/null 2>&1 & wm2=$!
  # Waits for them to be gone: a next run could otherwise be given the display number of a
  # server still shutting down.
  stop() { kill $wm $wm2 $xvfb2 2>/dev/null; wait $wm $wm2 $xvfb2 2>/dev/null || true; }
  if ! wait_for_wm "$DISPLAY" $wm || ! wait_for_wm "$second" $wm2; then stop; exit 1; fi
  ZAV_WINDOW_DISPLAY=$second "$@"; rc=$?
  stop
  exit $rc' _ "$@"
