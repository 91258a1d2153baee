#!/usr/bin/env bash
# Builds the dev preset and runs the demo client headless against a local
# development update server (scripts/dev-update-server.sh) whose version
# file names the demo's resource version. Arguments go to the client.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh dev

port="${ORV_DEMO_PORT:-8443}"
work="$(mktemp -d -t orv-demo-XXXXXX)"
mkdir -p "${work}/www/live"
printf '[{"ExeVer":"2.10","DataVer":"demo"}]\n' >"${work}/www/live/ResourcePath_ANDROID.dat"
printf '[{"Platform":"TW_Android","Url":"https://127.0.0.1:%s/app/"}]\n' "${port}" >"${work}/www/live/APP_DownloadPath.dat"

bash scripts/dev-update-server.sh "${work}/www" "${work}/server" "${port}" "${work}/settings.json" &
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
