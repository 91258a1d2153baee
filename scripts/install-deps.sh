#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools use.
# Idempotent: packages already present are skipped, and apt-get update runs
# at most once, only when something is missing.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang-14 libclang-rt-14-dev
  # test and benchmark frameworks
  libgtest-dev libgmock-dev libbenchmark-dev
  # Lua and the Lua C modules linked into the client
  libluajit-5.1-dev lua-cjson-dev lua-lpeg-dev lua-socket-dev
  # protocol buffers for the pb module
  libprotobuf-dev protobuf-compiler
  # compression, crypto, web, sockets, data formats, text
  liblz4-dev libssl-dev openssl libcurl4-openssl-dev curl libasio-dev
  nlohmann-json3-dev libpcre2-dev libspdlog-dev libcli11-dev libstb-dev
  # window, rendering, images, audio, glyphs and fonts
  libsdl2-dev libsdl2-image-dev libfreetype-dev
  fonts-dejavu-core fonts-thai-tlwg-ttf fonts-wqy-microhei
  # the local update server used by the web request tests
  nginx-light
  # the demo scripts and their checks
  python3
)

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages already installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
# nginx is only a test fixture: never leave the packaged service running.
if command -v systemctl >/dev/null 2>&1; then $SUDO systemctl disable --now nginx >/dev/null 2>&1 || true; fi
$SUDO service nginx stop >/dev/null 2>&1 || true
echo "install-deps: done"
