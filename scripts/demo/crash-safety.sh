#!/usr/bin/env bash
# Crash safety of a fresh install: the client is killed with SIGKILL at a
# point of the install (named by the log line it waits for), started again
# on the same data folder until it completes, and the installed data is
# then checked against the update server's tree through its lists
# (scripts/demo/check-installed.py: scripts and data files byte for byte,
# image pack files by size and digest, bundles and packages by CRC).
#
#   crash-safety.sh          the CI subset (4 kill points)
#   crash-safety.sh --full   every kill point (11)
#
# ORV_BUILD_DIR names the build folder (default build/dev). Exit 77: nginx or
# openssl missing (skipped).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${ORV_BUILD_DIR:-build/dev}
command -v /usr/sbin/nginx >/dev/null && command -v openssl >/dev/null || { echo "nginx or openssl missing"; exit 77; }
client=$build/apps/client/orv_client
tree=$build/content/update-server
version=demo

# kill point: "<log line to wait for>|<how many of them>|<extra wait in ms>"
points=(
  "Load https://127.0.0.1|2|0"          # the script list requested
  "Update Lua : |1|0"                   # first script being fetched
  "Update Lua : |4|0"                   # in the middle of the scripts
  "Update All Lua Done|1|0"             # scripts installed, before the hand-over
  "Update Data : |1|0"                  # the first data pack file being fetched
  "Update Data : |2|0"                  # the first written, the second being fetched
  "Start Download : |1|20"              # during the character archive's download (image pack)
  "Start Download : |2|2"               # its download done (one at a time): the character archive being unpacked
  "Add Download : DemoBase|1|0"         # the base package queued
  "DemoBase.zfp|1|4"                    # the base package being fetched or unpacked
  "Decompress Done : DemoBase|1|0"      # the package unpacked, its list entry being written
)
subset=(1 6 7 9)
if [ "${1:-}" = --full ]; then subset=($(seq 0 $((${#points[@]} - 1)))); fi

work=$(mktemp -d -t orv-crash-XXXXXX)
stop() { bash "$root/scripts/demo/servers.sh" stop "$work/servers" >/dev/null 2>&1 || true; [ -n "${ORV_CRASH_KEEP:-}" ] || rm -rf "$work"; }
trap stop EXIT
bash scripts/demo/servers.sh start "$tree" "$work/servers" >/dev/null
settings=$work/servers/settings.json

# Runs the client on $1 and kills it as soon as it writes the point's line
# (the count-th one), after the extra wait. Its output comes through a FIFO,
# read line by line, so the kill follows the line within a few microseconds.
run_and_kill() {
  local data=$1 line=$2 count=$3 delay=$4 log=$5
  local fifo=$work/out.fifo
  rm -f "$fifo"; mkfifo "$fifo"
  "$client" --settings "$settings" --data "$data" --frames 400 >"$fifo" 2>&1 &
  local pid=$! seen=0 outcome=ended
  : >"$log"
  while IFS= read -r l; do
    printf '%s\n' "$l" >>"$log"
    case "$l" in *"$line"*) seen=$((seen + 1)) ;; esac
    if [ "$seen" -ge "$count" ]; then
      if [ "$delay" -gt 0 ]; then sleep "$(printf '0.%03d' "$delay")"; fi
      kill -9 "$pid" 2>/dev/null && outcome=killed
      break
    fi
  done <"$fifo"
  wait "$pid" 2>/dev/null || true
  echo "$outcome"
}

# The installed data against the tree's lists.
verify() {
  python3 "$root/scripts/demo/check-installed.py" "$tree" "$1" --version "$version"
}

failed=0
for k in "${subset[@]}"; do
  IFS='|' read -r line count delay <<<"${points[$k]}"
  data=$work/data$k
  outcome=$(run_and_kill "$data" "$line" "$count" "$delay" "$work/kill$k.log")
  # start again until a run completes (at most three times)
  done_run=0
  for attempt in 1 2 3; do
    if "$client" --settings "$settings" --data "$data" --frames 300 >"$work/rerun$k.$attempt.log" 2>&1 &&
       grep -q "main screen: opened" "$work/rerun$k.$attempt.log"; then
      done_run=1; break
    fi
  done
  if [ "$done_run" -eq 1 ] && verify "$data"; then
    echo "crash-safety: point $((k + 1)) ('$line' #$count +${delay}ms): $outcome, the next run completed, data verified"
  else
    echo "crash-safety: point $((k + 1)) ('$line' #$count +${delay}ms): $outcome, FAILED (completed: $done_run)"
    tail -20 "$work/rerun$k.${attempt}.log"
    failed=1
  fi
done
# A data folder on a small tmpfs that fills up (needs root for the mount):
# the install stops with SaveDataError; once there is room the next run
# completes and the data verifies.
if [ "$(id -u)" -eq 0 ] && mkdir -p "$work/small" && mount -t tmpfs -o size=40k tmpfs "$work/small" 2>/dev/null; then
  status=0
  "$client" --settings "$settings" --data "$work/small/data" --frames 200 >"$work/full.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ] && grep -q "Resource State : SaveDataError" "$work/full.log"; then
    mount -o remount,size=64m "$work/small"
    if "$client" --settings "$settings" --data "$work/small/data" --frames 300 >"$work/room.log" 2>&1 &&
       grep -q "main screen: opened" "$work/room.log" && verify "$work/small/data"; then
      echo "crash-safety: full disk: SaveDataError, and after space was freed the next run completed, data verified"
    else
      echo "crash-safety: full disk: FAILED after space was freed"; tail -20 "$work/room.log"; failed=1
    fi
  else
    echo "crash-safety: full disk: FAILED (exit $status, no SaveDataError)"; tail -20 "$work/full.log"; failed=1
  fi
  umount "$work/small"
else
  echo "crash-safety: full disk: skipped (needs root and tmpfs)"
fi
exit "$failed"
