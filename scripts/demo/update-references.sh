#!/usr/bin/env bash
# Regenerates the scripted demo run's reference screenshots
# (tests/client/demo-references/) after an intended change of the demo's
# look or of scripts/demo/tour.input: builds, plays the scripted run twice
# (side by side) from an empty data folder, requires the two runs to agree (the same
# tolerance the CI check uses) and their logs to pass, then stores the
# first run's shots and says which references changed.
#   update-references.sh [--no-build] [--runs N]   (N >= 1 runs, default 2)
# ORV_BUILD_DIR names the build folder (default build/dev).
set -euo pipefail
cd "$(dirname "$0")/../.."
nobuild=0 runs=2
while [ $# -gt 0 ]; do
  case "$1" in
    --no-build) nobuild=1 ;;
    --runs) runs=$2; shift ;;
    *) echo "usage: update-references.sh [--no-build] [--runs N]" >&2; exit 2 ;;
  esac
  shift
done
build=${ORV_BUILD_DIR:-build/dev}
export ORV_BUILD_DIR=$build
if [ "$nobuild" -eq 0 ]; then bash scripts/build.sh dev; fi
tmp=$(mktemp -d -t orv-references-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
# the runs side by side (each has its own servers, ports and data folder;
# a paced run mostly waits), then each compared with the first
echo "update-references: $runs scripted runs side by side"
pids=()
for i in $(seq 1 "$runs"); do
  bash scripts/demo/ci-demo.sh scripted --keep "$tmp/run$i" --no-compare >"$tmp/run$i.log" 2>&1 &
  pids+=($!)
done
for i in $(seq 1 "$runs"); do
  wait "${pids[$((i - 1))]}" ||
    { cat "$tmp/run$i.log"; echo "update-references: run $i failed; the references are unchanged"; exit 1; }
done
for i in $(seq 2 "$runs"); do
  ORV_DEMO_REFERENCES=$tmp/run1 bash scripts/demo/compare-references.sh "$tmp/run$i" "$tmp/diffs$i" ||
    { echo "update-references: run $i does not agree with run 1 (the run is not deterministic);" \
           "the references are unchanged"; exit 1; }
done
refs=tests/client/demo-references
mkdir -p "$refs"
names=$(sed -n 's/^# shot [0-9][0-9]* \([A-Za-z0-9_-][A-Za-z0-9_-]*\)$/\1/p' scripts/demo/tour.input)
for name in $names; do
  if [ -f "$refs/$name.png" ] && cmp -s "$refs/$name.png" "$tmp/run1/$name.png"; then
    echo "update-references: $name.png unchanged"
  else
    cp "$tmp/run1/$name.png" "$refs/$name.png"
    echo "update-references: $name.png written"
  fi
done
# references of shots the input file no longer takes
for old in "$refs"/*.png; do
  [ -e "$old" ] || continue
  base=$(basename "$old" .png)
  echo "$names" | grep -qx "$base" || { rm "$old"; echo "update-references: $base.png removed (no such shot)"; }
done
echo "update-references: done; look at $refs/ and commit it"
