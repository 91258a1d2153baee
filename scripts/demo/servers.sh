#!/usr/bin/env bash
# Local servers for the demo: an HTTPS update server (Debian's nginx with a
# throw-away CA made for this run) serving one folder, and the demo game
# server. Everything binds to 127.0.0.1 on free ports and lives in one work
# folder; nothing of the system's nginx is used or touched.
#
#   servers.sh start <tree> <workdir> <gameserver-binary>   writes <workdir>/servers.env
#   servers.sh stop <workdir>
#
# servers.env sets UPDATE_URL (https://127.0.0.1:PORT/ ending in "live/"),
# UPDATE_CA (the CA certificate file for the client's web.extraCaFile) and
# GAME_PORT.
set -euo pipefail

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

start() {
  local tree work gameserver
  tree=$(realpath "$1"); work=$(realpath -m "$2"); gameserver=$3
  mkdir -p "$work/tls" "$work/nginx"/{body,proxy,fastcgi,uwsgi,scgi,logs}
  local tls=$work/tls
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$tls/ca.key" \
    -out "$tls/ca.pem" -days 2 -subj "/CN=orv demo CA" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" >"$tls/openssl.log" 2>&1
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n' >"$tls/server.ext"
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$tls/server.key" \
    -out "$tls/server.csr" -subj "/CN=127.0.0.1" >>"$tls/openssl.log" 2>&1
  openssl x509 -req -in "$tls/server.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca.key" -CAcreateserial \
    -out "$tls/server.pem" -days 2 -extfile "$tls/server.ext" >>"$tls/openssl.log" 2>&1

  local port; port=$(free_port)
  cat >"$work/nginx/nginx.conf" <<CONF
worker_processes 1;
daemon on;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log warn;
events { worker_connections 64; }
http {
  access_log $work/nginx/logs/access.log;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  default_type application/octet-stream;
  server {
    listen 127.0.0.1:$port ssl;
    ssl_certificate $tls/server.pem;
    ssl_certificate_key $tls/server.key;
    root $tree;
  }
}
CONF
  # As root nginx would switch its workers to a user that may not read the tree.
  if [ "$(id -u)" -eq 0 ]; then sed -i "1i user root;" "$work/nginx/nginx.conf"; fi
  /usr/sbin/nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -e "$work/nginx/logs/error.log"

  "$gameserver" --port-file "$work/game.port" --seconds 3600 >"$work/gameserver.log" 2>&1 &
  echo $! >"$work/gameserver.pid"
  for _ in $(seq 50); do [ -s "$work/game.port" ] && break; sleep 0.1; done
  [ -s "$work/game.port" ] || { echo "servers: the game server did not start:"; cat "$work/gameserver.log"; exit 1; }

  {
    echo "UPDATE_URL=https://127.0.0.1:$port/live/"
    echo "UPDATE_CA=$tls/ca.pem"
    echo "GAME_PORT=$(cat "$work/game.port")"
  } >"$work/servers.env"
  echo "servers: update server https://127.0.0.1:$port/ serving $tree; game server 127.0.0.1:$(cat "$work/game.port")"
}

stop() {
  local work=$1
  if [ -f "$work/nginx/nginx.pid" ]; then kill "$(cat "$work/nginx/nginx.pid")" 2>/dev/null || true; fi
  if [ -f "$work/gameserver.pid" ]; then kill "$(cat "$work/gameserver.pid")" 2>/dev/null || true; fi
  rm -f "$work/nginx/nginx.pid" "$work/gameserver.pid"
}

case "${1:-}" in
  start) shift; start "$@" ;;
  stop) shift; stop "$@" ;;
  *) echo "usage: servers.sh start <tree> <workdir> <gameserver> | stop <workdir>" >&2; exit 2 ;;
esac
