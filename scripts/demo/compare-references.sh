#!/usr/bin/env bash
# Compares the screenshots of a scripted demo run with the stored references
# (tests/client/demo-references/<name>.png, one per "# shot" line of
# scripts/demo/tour.input): a channel may be TOLERANCE apart, and up to
# ALLOWED pixels of a picture beyond that. Prints the worst pixels of a
# picture that differs and writes its difference image to the diff folder.
#   compare-references.sh <shots folder> [<diff folder>]
# Exit 1 when a picture differs or is missing. ORV_BUILD_DIR names the build
# folder (default build/dev). Regenerate the references after an intended
# change with scripts/demo/update-references.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
TOLERANCE=8    # per channel: the rounding of blended and scaled drawing
ALLOWED=200    # pixels beyond it: an anti-aliased edge one pixel off
shots=$1
diffs=${2:-$shots/diffs}
refs=${ORV_DEMO_REFERENCES:-tests/client/demo-references}  # another run's shots when checking stability
orvtool=${ORV_BUILD_DIR:-build/dev}/tools/orvtool/orvtool
names=$(sed -n 's/^# shot [0-9][0-9]* \([A-Za-z0-9_-][A-Za-z0-9_-]*\)$/\1/p' scripts/demo/tour.input)
[ -n "$names" ] || { echo "compare-references: no shot lines in scripts/demo/tour.input" >&2; exit 1; }
failed=0
for name in $names; do
  if [ ! -f "$refs/$name.png" ]; then
    echo "compare-references: no reference $refs/$name.png (scripts/demo/update-references.sh writes them)"
    failed=1; continue
  fi
  if [ ! -f "$shots/$name.png" ]; then
    echo "compare-references: the run wrote no $shots/$name.png"
    failed=1; continue
  fi
  mkdir -p "$diffs"
  "$orvtool" compare-images "$refs/$name.png" "$shots/$name.png" --tolerance "$TOLERANCE" \
    --allowed-pixels "$ALLOWED" --worst 5 --diff "$diffs/$name-diff.png" 2>&1 || failed=1
done
if [ "$failed" -ne 0 ]; then
  echo "compare-references: FAILED (an intended change: bash scripts/demo/update-references.sh)"
  exit 1
fi
echo "compare-references: $(echo $names | wc -w) screenshots match their references"
