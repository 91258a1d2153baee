#!/usr/bin/env bash
# Plays the scripted demo run N times in a row and compares every run's
# screenshots with the stored references: the check that the run is
# deterministic enough for its references.
#   repeat-scripted.sh [N] [--cores LIST] [--load K]
# --cores LIST runs each on those cores only (taskset, e.g. 0-1 for a 2-core
# machine); --load K adds K busy processes on the same cores while it runs.
# Prints one line per run (time, result) and a summary; exit 1 if any failed.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=10 cores= load=0
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores=$2; shift ;;
    --load) load=$2; shift ;;
    [0-9]*) runs=$1 ;;
    *) echo "usage: repeat-scripted.sh [N] [--cores LIST] [--load K]" >&2; exit 2 ;;
  esac
  shift
done
pin=()
if [ -n "$cores" ]; then pin=(taskset -c "$cores"); fi
hogs=()
stop_hogs() { for p in "${hogs[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap stop_hogs EXIT
for _ in $(seq 1 "$load"); do
  "${pin[@]}" bash -c 'while :; do :; done' &
  hogs+=($!)
done
tmp=$(mktemp -d -t orv-repeat-XXXXXX)
passed=0
for i in $(seq 1 "$runs"); do
  start=$(date +%s.%N)
  if "${pin[@]}" bash scripts/demo/ci-demo.sh scripted >"$tmp/run$i.log" 2>&1; then
    result=passed; passed=$((passed + 1))
  else
    result="FAILED (log $tmp/run$i.log)"
  fi
  worst=$(grep -o '[0-9]* pixels beyond [0-9]*' "$tmp/run$i.log" | sort -n | tail -1 || true)
  printf 'repeat-scripted: run %d: %.1f s, %s; most pixels beyond the tolerance in one shot: %s\n' \
    "$i" "$(echo "$(date +%s.%N) - $start" | bc)" "$result" "${worst:-none}"
done
echo "repeat-scripted: $passed of $runs runs passed${cores:+ on cores $cores}$([ "$load" -gt 0 ] && echo " with $load busy processes")"
[ "$passed" -eq "$runs" ]
