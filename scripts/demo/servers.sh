#!/usr/bin/env bash
# The demo's local servers, in one work folder, bound to 127.0.0.1 on free
# ports: an HTTPS update server (Debian's nginx with a throw-away CA made for
# this run; nothing of the system's nginx is used or touched) serving one
# folder, and the demo game server.
#
#   servers.sh start <served folder> <workdir> [<gameserver binary> [gameserver options...]]
#   servers.sh stop <workdir>
#
# start writes <workdir>/servers.env (UPDATE_URL: https://127.0.0.1:PORT/live/,
# UPDATE_CA: the CA certificate for the client's web.extraCaFile, GAME_PORT
# when a game server runs) and <workdir>/settings.json, the client's runtime
# settings naming that server and trusting that CA (certificate checks stay
# on). The served folder must hold "live/". A start that fails stops what it
# had started. ORV_UPDATE_PORT picks the update server's port.
set -euo pipefail

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

make_ca() {
  local tls=$1
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$tls/ca.key" \
    -out "$tls/ca.pem" -days 2 -subj "/CN=orv demo CA" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" >"$tls/openssl.log" 2>&1
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n' >"$tls/server.ext"
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$tls/server.key" \
    -out "$tls/server.csr" -subj "/CN=127.0.0.1" >>"$tls/openssl.log" 2>&1
  openssl x509 -req -in "$tls/server.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca.key" -CAcreateserial \
    -out "$tls/server.pem" -days 2 -extfile "$tls/server.ext" >>"$tls/openssl.log" 2>&1
}

start_nginx() {
  local tree=$1 work=$2 port=$3
  local n=$work/nginx tls=$work/tls
  mkdir -p "$n"/{body,proxy,fastcgi,uwsgi,scgi,logs}
  cat >"$n/nginx.conf" <<CONF
worker_processes 1;
daemon on;
pid $n/nginx.pid;
error_log $n/logs/error.log warn;
events { worker_connections 64; }
http {
  access_log $n/logs/access.log;
  client_body_temp_path $n/body;
  proxy_temp_path $n/proxy;
  fastcgi_temp_path $n/fastcgi;
  uwsgi_temp_path $n/uwsgi;
  scgi_temp_path $n/scgi;
  default_type application/octet-stream;
  sendfile on;
  server {
    listen 127.0.0.1:$port ssl;
    ssl_certificate $tls/server.pem;
    ssl_certificate_key $tls/server.key;
    root $tree;
  }
}
CONF
  # As root nginx would switch its workers to a user that may not read the tree.
  if [ "$(id -u)" -eq 0 ]; then sed -i "1i user root;" "$n/nginx.conf"; fi
  /usr/sbin/nginx -p "$n" -c "$n/nginx.conf" -e "$n/logs/error.log"
  for _ in $(seq 100); do
    curl -fs --cacert "$tls/ca.pem" -o /dev/null "https://127.0.0.1:$port/live/ResourcePath_ANDROID.dat" && return 0
    sleep 0.05
  done
  echo "servers: the update server did not answer:" >&2
  cat "$n/logs/error.log" >&2 || true
  return 1
}

start() {
  [ $# -ge 2 ] || usage
  local tree work
  tree=$(realpath "$1"); work=$(realpath -m "$2"); shift 2
  [ -d "$tree/live" ] || { echo "servers: $tree has no live/ folder" >&2; exit 1; }
  mkdir -p "$work/tls"
  trap 'stop "$work"' ERR
  make_ca "$work/tls"

  local port=${ORV_UPDATE_PORT:-}
  [ -n "$port" ] || port=$(free_port)
  start_nginx "$tree" "$work" "$port"
  {
    echo "UPDATE_URL=https://127.0.0.1:$port/live/"
    echo "UPDATE_CA=$work/tls/ca.pem"
  } >"$work/servers.env"

  if [ $# -ge 1 ]; then
    local gameserver=$1; shift
    rm -f "$work/game.port"
    "$gameserver" --port-file "$work/game.port" "$@" >"$work/gameserver.log" 2>&1 &
    echo $! >"$work/gameserver.pid"
    for _ in $(seq 100); do [ -s "$work/game.port" ] && break; sleep 0.05; done
    if [ ! -s "$work/game.port" ]; then
      echo "servers: the game server did not start:" >&2; cat "$work/gameserver.log" >&2; false
    fi
    echo "GAME_PORT=$(cat "$work/game.port")" >>"$work/servers.env"
  fi

  cat >"$work/settings.json" <<JSON
{
  "update": {"httpPath": "https://127.0.0.1:$port/live/"},
  "web": {"extraCaFile": "$work/tls/ca.pem", "connectTimeoutSeconds": 5},
  "network": {"reachability": 2}
}
JSON
  trap - ERR
  echo "servers: update server https://127.0.0.1:$port/live/ serving $tree (CA $work/tls/ca.pem)"
  if [ -f "$work/game.port" ]; then echo "servers: game server 127.0.0.1:$(cat "$work/game.port") (log $work/gameserver.log)"; fi
}

stop() {
  local work=$1
  if [ -f "$work/nginx/nginx.pid" ]; then kill "$(cat "$work/nginx/nginx.pid")" 2>/dev/null || true; fi
  if [ -f "$work/gameserver.pid" ]; then
    local pid; pid=$(cat "$work/gameserver.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  fi
  rm -f "$work/nginx/nginx.pid" "$work/gameserver.pid"
}

usage() {
  echo "usage: servers.sh start <served folder> <workdir> [<gameserver> [options...]] | stop <workdir>" >&2
  exit 2
}

case "${1:-}" in
  start) shift; start "$@" ;;
  stop) shift; [ $# -eq 1 ] || usage; stop "$1" ;;
  *) usage ;;
esac
