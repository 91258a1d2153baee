#!/usr/bin/env bash
# A local development update server in the foreground: the update server of
# scripts/demo/servers.sh (nginx on 127.0.0.1 with TLS and a throw-away CA)
# without a game server, until stopped (SIGTERM/SIGINT). The runtime
# settings file it writes tells the client where the server is and to trust
# that authority.
#
# Usage: scripts/dev-update-server.sh <served folder> <state folder> <port> <settings file to write>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
www="$1" state="$(mkdir -p "$2" && realpath "$2")" port="$3" settings="$4"
ORV_UPDATE_PORT="$port" bash "$here/demo/servers.sh" start "$www" "$state"
trap 'bash "$here/demo/servers.sh" stop "$state"; exit 0' INT TERM
trap 'bash "$here/demo/servers.sh" stop "$state"' EXIT
cp "$state/settings.json" "$settings"
while kill -0 "$(cat "$state/nginx/nginx.pid")" 2>/dev/null; do sleep 0.5 & wait $!; done
