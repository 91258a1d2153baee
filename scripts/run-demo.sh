#!/usr/bin/env bash
# Builds the dev preset and runs the demo client headless against a local
# development update server (scripts/dev-update-server.sh) serving the tree
# the build wrote with `orvtool update-tree` (build/dev/content/update-server:
# version files and the demo's scripts). Arguments go to the client.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh dev

port="${ORV_DEMO_PORT:-8443}"
work="$(mktemp -d -t orv-demo-XXXXXX)"
bash scripts/dev-update-server.sh build/dev/content/update-server "${work}/server" "${port}" "${work}/settings.json" &
server=$!
stop() {
  kill "${server}" 2>/dev/null || true
  wait "${server}" 2>/dev/null || true
  rm -rf "${work}"
}
trap stop EXIT

for _ in $(seq 1 100); do
  if [ -f "${work}/server/tls/ca.pem" ] &&
     curl -fs --cacert "${work}/server/tls/ca.pem" "https://127.0.0.1:${port}/live/ResourcePath_ANDROID.dat" >/dev/null; then
    break
  fi
  sleep 0.1
done

build/dev/apps/client/orv_client --settings "${work}/settings.json" "$@"
