#!/usr/bin/env bash
# Runs every benchmark program that the build made (not part of `make test`); the page
# benchmarks need a display, so without one they get a private Xvfb.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
shopt -s nullglob
for b in "$build"/bench/*_bench; do
  echo "== $b"
  "$here/with-display.sh" "$b"
done
