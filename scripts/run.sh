#!/usr/bin/env bash
# Starts the client from the build folder (the program folder). Unless a "zavclient.ini"
# beside the program points it at a real service, the demo set-up first makes the demo data
# set (build/demo; skipped when it is up to date) and starts the fake of the service on the
# default loopback addresses: the API on 18080, seeded with the demo books, tasks and notices,
# and the resource server on 18081 serving their files (the API serves them too, for content
# the client fetches from the server's base address). Demo account "demo"/"demo". The fakes
# stop when the client ends.
set -euo pipefail
build=${1:-build}
bin="$build/bin"
exe="$bin/zavclient"
demo="$build/demo"
if [[ ! -x "$exe" ]]; then
  echo "run: $exe is not built" >&2
  exit 1
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run: no display; on a headless machine use: xvfb-run -a make run" >&2
  exit 1
fi

pids=()
stop_fakes() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap stop_fakes EXIT
if [[ ! -f "$bin/zavclient.ini" && -x "$bin/zav_fake_service" ]]; then
  seed=()
  if [[ -x "$bin/zav_demo_data" ]] && "$bin/zav_demo_data" --out "$demo"; then
    seed=(--demo "$demo" --root "$demo/resources")
  else
    echo "run: no demo data set; the fake service starts empty" >&2
    mkdir -p "$demo/resources"
  fi
  "$bin/zav_fake_service" --port 18080 "${seed[@]}" >"$build/fake-service.log" 2>&1 & pids+=($!)
  "$bin/zav_fake_service" --port 18081 --root "$demo/resources" \
    >"$build/fake-resources.log" 2>&1 & pids+=($!)
  echo "run: fake service on http://127.0.0.1:18080/ (log: $build/fake-service.log)"
fi
"$exe"
