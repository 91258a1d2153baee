#!/usr/bin/env bash
# A local development update server: nginx on 127.0.0.1 with TLS, serving a
# folder whose "live/" holds the update server's tree. Its certificate comes
# from a throw-away authority made here; the runtime settings file it writes
# tells the client where the server is and to trust that authority.
#
# Usage: scripts/dev-update-server.sh <served folder> <state folder> <port> <settings file to write>
# Runs in the foreground until stopped (SIGTERM/SIGINT).
set -euo pipefail
www="$(realpath "$1")"
state="$(mkdir -p "$2" && realpath "$2")"
port="$3"
settings="$4"
mkdir -p "${state}/tls" "${state}/nginx/logs"
tls="${state}/tls"
log="${tls}/openssl.log"

if [ ! -f "${tls}/server.pem" ]; then
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "${tls}/ca.key" \
    -out "${tls}/ca.pem" -days 30 -subj "/CN=orv development CA" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" >"${log}" 2>&1
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n' \
    >"${tls}/server.ext"
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "${tls}/server.key" \
    -out "${tls}/server.csr" -subj "/CN=127.0.0.1" >>"${log}" 2>&1
  openssl x509 -req -in "${tls}/server.csr" -CA "${tls}/ca.pem" -CAkey "${tls}/ca.key" -CAcreateserial \
    -out "${tls}/server.pem" -days 30 -extfile "${tls}/server.ext" >>"${log}" 2>&1
fi

n="${state}/nginx"
user_line=""
if [ "$(id -u)" = 0 ]; then user_line="user $(id -un) $(id -gn);"; fi
cat >"${n}/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
pid ${n}/nginx.pid;
error_log ${n}/logs/error.log warn;
${user_line}
events { worker_connections 512; }
http {
  access_log off;
  client_body_temp_path ${n}/body;
  proxy_temp_path ${n}/proxy;
  fastcgi_temp_path ${n}/fastcgi;
  uwsgi_temp_path ${n}/uwsgi;
  scgi_temp_path ${n}/scgi;
  default_type application/octet-stream;
  sendfile on;
  server {
    listen 127.0.0.1:${port} ssl;
    ssl_certificate ${tls}/server.pem;
    ssl_certificate_key ${tls}/server.key;
    root ${www};
  }
}
CONF

cat >"${settings}" <<JSON
{
  "update": {"httpPath": "https://127.0.0.1:${port}/live/"},
  "web": {"extraCaFile": "${tls}/ca.pem"},
  "network": {"reachability": 2}
}
JSON

exec /usr/sbin/nginx -p "${n}" -c "${n}/nginx.conf" -e "${n}/logs/error.log"
