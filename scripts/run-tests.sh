#!/usr/bin/env bash
# Builds the dev preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh dev
ctest --preset dev -j "$(nproc)" --timeout 600
