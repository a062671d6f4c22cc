#!/usr/bin/env bash
# Runs every benchmark program that the build made (not part of `make test`).
set -euo pipefail
build=${1:-build}
shopt -s nullglob
for b in "$build"/bench/*_bench; do
  echo "== $b"
  "$b"
done
