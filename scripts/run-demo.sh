#!/usr/bin/env bash
# Builds the dev preset and runs the demo client headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh dev
exec build/dev/apps/client/orv_client "$@"
