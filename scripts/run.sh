#!/usr/bin/env bash
# Starts the client in its program folder (build/bin), which is also its working folder, so
# that nothing it writes lands in the checkout. Unless "zavclient.ini" beside the program
# names a service address, the demo set-up first makes the demo data set (build/demo; skipped
# when it is up to date) and starts the fake of the service on the default loopback
# addresses: the API on 18080, seeded with the demo books, tasks and notices, which serves the
# demo resource tree too (the client fetches units from the API address), and the resource
# server on 18081 serving the same tree; the demo user's mock exams, which no sync brings, are
# written into its database (build/bin/1001.db). Demo account "demo"/"demo". The fakes log to
# build/fake-service.log and build/fake-resources.log and stop when the client ends.
set -euo pipefail
build=${1:-build}
if [[ ! -d "$build" ]]; then
  echo "run: $build is not built" >&2
  exit 1
fi
# Absolute, so that every path below still holds once the script is in the program folder.
build=$(cd "$build" && pwd)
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

# True when the ini file names one of the four service addresses with a value, read as the
# program reads it: section and key names in any letter case, blanks around them and the
# value trimmed, ';' and '#' lines skipped, a byte-order mark before the first line. An empty
# value leaves the default address, so it does not count.
names_service_address() {
  [[ -f "$1" ]] || return 1
  LC_ALL=C awk '
    BEGIN { found = 0 }
    NR == 1 { sub(/^\357\273\277/, "") }
    { line = $0; gsub(/^[ \t\r]+|[ \t\r]+$/, "", line) }
    line == "" || line ~ /^[;#]/ { next }
    line ~ /^\[/ {
      name = line; sub(/^\[/, "", name)
      if (index(name, "]") == 0) { inside = 0; next }
      name = substr(name, 1, index(name, "]") - 1)
      gsub(/^[ \t]+|[ \t]+$/, "", name)
      inside = tolower(name) == "zavclient"
      next
    }
    !inside || index(line, "=") == 0 { next }
    {
      key = substr(line, 1, index(line, "=") - 1)
      value = substr(line, index(line, "=") + 1)
      gsub(/^[ \t]+|[ \t]+$/, "", key)
      gsub(/^[ \t]+|[ \t]+$/, "", value)
      key = tolower(key)
      # The first line of a key wins, as in the program.
      if (key in seen) next
      seen[key] = 1
      if (value != "" && (key == "serverbase" || key == "interfacebase" ||
                          key == "website" || key == "resourceserver")) found = 1
    }
    END { exit found ? 0 : 1 }
  ' "$1"
}

pids=()
stop_fakes() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap stop_fakes EXIT
cd "$bin"
if names_service_address "$bin/zavclient.ini"; then
  echo "run: $bin/zavclient.ini names a service address; no demo fakes"
elif [[ -x "$bin/zav_fake_service" ]]; then
  seed=()
  if [[ -x "$bin/zav_demo_data" ]] && "$bin/zav_demo_data" --out "$demo"; then
    seed=(--demo "$demo" --root "$demo/resources")
    # The exam trial's media, which an installation brings beside the program.
    [[ -e "$bin/pqbk_testing" ]] || cp -r "$demo/resources/pqbk_testing" "$bin/pqbk_testing" || true
  else
    echo "run: no demo data set; the fake service starts empty" >&2
    mkdir -p "$demo/resources"
  fi
  # The demo user's rows that no sync brings (the mock exams, a joined contest stage) go
  # straight into its database.
  for rows in "$demo"/userdb/*.sql; do
    [[ -f "$rows" ]] || continue
    if ! command -v sqlite3 >/dev/null || ! sqlite3 "$bin/$(basename "$rows" .sql).db" <"$rows"; then
      echo "run: cannot write $(basename "$rows" .sql).db; the demo's mock exams and join are missing" >&2
    fi
  done
  "$bin/zav_fake_service" --port 18080 "${seed[@]}" >"$build/fake-service.log" 2>&1 & pids+=($!)
  "$bin/zav_fake_service" --port 18081 --root "$demo/resources" \
    >"$build/fake-resources.log" 2>&1 & pids+=($!)
  echo "run: fake service on http://127.0.0.1:18080/ (log: $build/fake-service.log)"
fi
"$exe"
