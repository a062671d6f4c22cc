#!/usr/bin/env bash
# Starts the client from the build folder (the program folder).
set -euo pipefail
build=${1:-build}
exe="$build/bin/zavclient"
if [[ ! -x "$exe" ]]; then
  echo "run: the browser shell is not built yet; it will start $exe on http://webapps/rorivivozu/index.html"
  exit 0
fi
if [[ -z "${DISPLAY:-}" ]]; then
  echo "run: no DISPLAY; on a headless machine use: xvfb-run -a $exe" >&2
  exit 1
fi
exec "$exe"
