#!/usr/bin/env bash
# Installs dependencies, configures and builds one preset (default: dev).
# Usage: scripts/build.sh [preset] [extra cmake --build args...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
shift || true
bash scripts/install-deps.sh
if [ ! -f "build/${preset}/CMakeCache.txt" ]; then
  cmake --preset "${preset}"
fi
jobs="$(nproc)"
cmake --build --preset "${preset}" -j "${jobs}" "$@"
