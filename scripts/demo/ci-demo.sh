#!/usr/bin/env bash
# The demo as CI runs it: headless from an empty data folder against fresh
# local servers, then the log and screenshot checks (check-demo.py).
#   ci-demo.sh tour       the whole tour (login, walk, chat, bag, status, purchase)
#   ci-demo.sh scripted   the same played by clicks and keys from scripts/demo/tour.input,
#                         its screenshots compared with tests/client/demo-references/
#                         (scripts/demo/compare-references.sh; a failing run's difference
#                         images go to <build>/demo-scripted-diffs/)
# Options after the mode: --keep DIR copies the run's screenshots and log there;
# --no-compare leaves the reference comparison out (update-references.sh).
#   ci-demo.sh bad-peer   the game server sends a malformed frame: a disconnected notice
#   ci-demo.sh no-server  no update server answers: the message box and a non-zero exit
# ORV_BUILD_DIR names the build folder (default build/dev). Exit 77: nginx or
# openssl missing (the test is skipped).
set -euo pipefail
cd "$(dirname "$0")/../.."
command -v /usr/sbin/nginx >/dev/null && command -v openssl >/dev/null || { echo "nginx or openssl missing"; exit 77; }
mode=${1:-tour}
shift || true
keep=${ORV_DEMO_KEEP:-} compare=1
while [ $# -gt 0 ]; do
  case "$1" in
    --keep) keep=$2; shift ;;
    --no-compare) compare=0 ;;
    *) echo "ci-demo: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
build=${ORV_BUILD_DIR:-build/dev}
tmp=$(mktemp -d -t orv-ci-demo-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
if [ "$mode" = no-server ]; then
  # Nothing listens on the port the settings name: the message box, a non-zero exit.
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')
  mkdir -p "$tmp/out"
  printf '{"update": {"httpPath": "https://127.0.0.1:%s/live/"}, "web": {"connectTimeoutSeconds": 3}, "network": {"reachability": 2}}\n' \
    "$port" >"$tmp/settings.json"
  status=0
  "${ORV_BUILD_DIR:-build/dev}/apps/client/orv_client" --settings "$tmp/settings.json" --data "$tmp/data" --frames 120 \
    --screenshot "$tmp/out/last.png" >"$tmp/out/client.log" 2>&1 || status=$?
  [ "$status" -ne 0 ] || { cat "$tmp/out/client.log"; echo "ci-demo: the client exited with 0 without a server"; exit 1; }
  python3 scripts/demo/check-demo.py "$tmp/out" --no-server || { cat "$tmp/out/client.log"; exit 1; }
  exit 0
fi
case "$mode" in
  tour) args=(--frames 700); check=() ;;
  scripted) args=(--frames 1200 --scripted scripts/demo/tour.input); check=(--scripted) ;;
  bad-peer) args=(--frames 300 --bad-peer); check=(--bad-peer) ;;
  *) echo "usage: ci-demo.sh tour|scripted|bad-peer|no-server" >&2; exit 2 ;;
esac
bash scripts/run-demo.sh --no-build --headless --fresh --out "$tmp/out" --data "$tmp/data" "${args[@]}" >"$tmp/run.log" 2>&1 ||
  { cat "$tmp/run.log"; echo "ci-demo: the demo run failed"; exit 1; }
if [ -n "$keep" ]; then mkdir -p "$keep"; cp "$tmp"/out/* "$keep"/; fi
if ! python3 scripts/demo/check-demo.py "$tmp/out" "${check[@]}"; then
  cat "$tmp/run.log"
  exit 1
fi
if [ "$mode" = scripted ] && [ "$compare" -eq 1 ]; then
  rm -rf "$build/demo-scripted-diffs"
  if ! bash scripts/demo/compare-references.sh "$tmp/out" "$build/demo-scripted-diffs"; then
    mkdir -p "$build/demo-scripted-diffs"; cp "$tmp"/out/*.png "$build/demo-scripted-diffs"/
    echo "ci-demo: the run's screenshots and the difference images are in $build/demo-scripted-diffs/"
    exit 1
  fi
fi
if [ "$mode" = tour ]; then
  # a second run on the same data folder fetches nothing
  bash scripts/run-demo.sh --no-build --headless --out "$tmp/again" --data "$tmp/data" --frames 150 >"$tmp/again.log" 2>&1 ||
    { cat "$tmp/again.log"; echo "ci-demo: the second run failed"; exit 1; }
  grep -q "demo: nothing was fetched" "$tmp/again.log" ||
    { cat "$tmp/again.log"; echo "ci-demo: the second run fetched files"; exit 1; }
fi
