#!/usr/bin/env bash
# Crash safety of a fresh install: the client is killed with SIGKILL at a
# point of the install (named by the log line it waits for), started again
# on the same data folder until it completes, and the installed data is
# then compared with the update server's tree: every script and every file
# the demo fetched (listed in its DemoFiles.dat) must be byte for byte the
# served one.
#
#   crash-safety.sh          the CI subset (4 kill points)
#   crash-safety.sh --full   every kill point (10)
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
  "Update Lua : |7|0"                   # the last script being fetched
  "demo: fetched Data/texts.json|1|0"   # the texts written
  "demo: fetched Data/game.pb|1|0"      # the messages written, the archive requested
  "demo: fetched Data/game.pb|1|30"     # during the archive download
  "demo: fetched Jma/JMA_00001.jmxa|1|0" # the archive written, before its index is read
  "main screen: opened|1|0"             # everything installed
)
subset=(0 2 6 7)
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

# The installed data against the tree: every served script and fetched file.
verify() {
  local data=$1 faults=0
  local served=$tree/live/$version
  while IFS= read -r -d '' file; do
    local rel=${file#"$served/LuaScripts/"}
    if ! cmp -s "$file" "$data/$rel"; then echo "  differs or missing: $rel"; faults=$((faults + 1)); fi
  done < <(find "$served/LuaScripts/Lua" -type f -print0)
  while IFS='|' read -r server _ local; do
    if ! cmp -s "$served/$server" "$data/$local"; then echo "  differs or missing: $local"; faults=$((faults + 1)); fi
  done <"$served/ResourcesPacked/DemoFiles.dat"
  return "$faults"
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
