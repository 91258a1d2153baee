#!/usr/bin/env bash
# The demo as CI runs it: headless from an empty data folder against fresh
# local servers, then the log and screenshot checks (check-demo.py).
#   ci-demo.sh tour       the whole tour (login, walk, chat, bag, status, purchase)
#   ci-demo.sh bad-peer   the game server sends a malformed frame: a disconnected notice
# ORV_BUILD_DIR names the build folder (default build/dev). Exit 77: nginx or
# openssl missing (the test is skipped).
set -euo pipefail
cd "$(dirname "$0")/../.."
command -v /usr/sbin/nginx >/dev/null && command -v openssl >/dev/null || { echo "nginx or openssl missing"; exit 77; }
mode=${1:-tour}
tmp=$(mktemp -d -t orv-ci-demo-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
case "$mode" in
  tour) args=(--frames 700); check=() ;;
  bad-peer) args=(--frames 300 --bad-peer); check=(--bad-peer) ;;
  *) echo "usage: ci-demo.sh tour|bad-peer" >&2; exit 2 ;;
esac
bash scripts/run-demo.sh --no-build --headless --fresh --out "$tmp/out" --data "$tmp/data" "${args[@]}" >"$tmp/run.log" 2>&1 ||
  { cat "$tmp/run.log"; echo "ci-demo: the demo run failed"; exit 1; }
if ! python3 scripts/demo/check-demo.py "$tmp/out" "${check[@]}"; then
  cat "$tmp/run.log"
  if [ -n "${ORV_DEMO_KEEP:-}" ]; then mkdir -p "$ORV_DEMO_KEEP"; cp "$tmp"/out/* "$ORV_DEMO_KEEP"/; fi
  exit 1
fi
