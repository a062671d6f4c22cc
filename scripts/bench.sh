#!/usr/bin/env bash
# Runs every benchmark program that the build made (not part of `make test`), then the
# cold-start and memory figures on a display with a window manager (a private one when
# DISPLAY is unset); the last line of each is its figure.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
shopt -s nullglob
for b in "$build"/bench/*_bench; do
  echo "== $b"
  "$here/with-display.sh" "$b"
done
echo "== cold start"
"$here/with-display.sh" "$build/bench/cold_start_watch" "$build/bin/zavclient" \
  "$build/bench/cold_start_reference" "$build/bin/rorivivozu/index.html" "${COLD_START_PAIRS:-15}"
echo "== memory"
"$here/with-display.sh" "$build/bench/cold_start_watch" --memory "$build/bin/zavclient" \
  "$build/bench/cold_start_reference" "$build/bin/rorivivozu/index.html" "${MEMORY_STARTS:-5}"
