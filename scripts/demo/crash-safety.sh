#!/usr/bin/env bash
# Crash safety of a fresh install. The client is killed with SIGKILL at a
# point of the install, started again on the same data folder until a run
# completes, and the installed data is then checked against the update
# server's tree: `orvtool verify-installed` (every listed file with its
# digest, size or CRC, the local lists, no staging file left) and
# scripts/demo/check-installed.py. First the checker itself is tried on an
# undisturbed install and on copies with a missing file, a corrupted file
# and a left-over staging file. Last, the data folder on a small tmpfs that
# fills up: SaveDataError with its message; after space is freed the next
# run completes (needs root for the mount; skipped with a line otherwise).
#
#   crash-safety.sh          the CI subset of the kill table (6 points)
#   crash-safety.sh --full   the whole kill table (17 points)
#   crash-safety.sh --point N   only point N of the table (from 1), e.g. to look into one
#
# ORV_BUILD_DIR names the build folder (default build/dev); ORV_CRASH_KEEP=1
# keeps the work folder. Exit 77: nginx or openssl missing (skipped).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${ORV_BUILD_DIR:-build/dev}
command -v /usr/sbin/nginx >/dev/null && command -v openssl >/dev/null || { echo "nginx or openssl missing"; exit 77; }
client=$build/apps/client/orv_client
orvtool=$build/tools/orvtool/orvtool
tree=$build/content/update-server
version=demo

# A kill point is "step|<step>:<n>|what" (the client kills itself at the n-th
# install step: staged = written beside its place, installed = renamed into
# place, unpacked, recorded = its list entry written; `orv_client
# --crash-at-step list` prints them) or "line|<log text>#<count>+<ms>|what"
# (killed from outside after the count-th line holding the text, plus a wait).
# The step numbers follow the demo tree's install order (scripts, data pack,
# image packs, base package, patch package, bundles); a tree with more files
# moves the later ones, so check them with `--crash-at-step list` after such a change.
points=(
  "step|staged:1|script update: the first script written beside its place"
  "step|installed:4|script update: four of seven scripts in place"
  "step|staged:9|data pack: the second data file staged"
  "step|staged:10|image pack download: the character archive's packed file staged"
  "line|Start Download : #1+20|image pack download: during the character archive's download"
  "step|staged:13|image pack unpack: the unpacked character archive staged, not in place"
  "step|unpacked:1|image pack list write: the archive in place, its record line not written"
  "line|Add Download : DemoBase#1+0|package download: the base package queued"
  "step|unpacked:4|package unpack: the base package's bundles and ResourceList.dat in place, its list entry not written"
  "step|staged:21|package list write: BasePackageList.dat with the base version staged"
  "step|staged:22|patch download: the patch package staged"
  "step|unpacked:5|patch unpack: the patch's file in place, its list entry not written"
  "step|staged:25|bundle download: the first bundle staged"
  "step|unpacked:6|bundle list write: the first bundle unpacked, ResourceList.dat not updated"
  "step|staged:27|bundle list write: the new ResourceList.dat written beside the old one"
  "step|recorded:15|bundle list write: the last bundle recorded, the list's version not yet written"
  "step|staged:45|bundle list write: the final ResourceList.dat (with its version) staged"
)
subset=(0 3 6 8 11 13)
case "${1:-}" in
  --full) subset=($(seq 0 $((${#points[@]} - 1)))) ;;
  --point) subset=($(($2 - 1))) ;;
esac

work=$(mktemp -d -t orv-crash-XXXXXX)
stop() { bash "$root/scripts/demo/servers.sh" stop "$work/servers" >/dev/null 2>&1 || true; [ -n "${ORV_CRASH_KEEP:-}" ] || rm -rf "$work"; }
trap stop EXIT
bash scripts/demo/servers.sh start "$tree" "$work/servers" >/dev/null
settings=$work/servers/settings.json
failed=0

# The installed data against the tree's lists.
verify() {
  "$orvtool" verify-installed "$1" --tree "$tree" --version "$version" >"$2" 2>&1 &&
    python3 "$root/scripts/demo/check-installed.py" "$tree" "$1" --version "$version" >>"$2" 2>&1
}

# A run from start to the main screen.
complete_run() {
  "$client" --settings "$settings" --data "$1" --frames 300 >"$2" 2>&1 && grep -q "main screen: opened" "$2"
}

# The checker on a fixture: an undisturbed install passes; each damage is found.
if complete_run "$work/good" "$work/good.log" && verify "$work/good" "$work/good.verify"; then
  echo "crash-safety: an undisturbed install verifies ($(tail -1 "$work/good.verify" | head -c 200))"
else
  echo "crash-safety: the undisturbed install does not verify"; cat "$work/good.log" "$work/good.verify" | tail -30; exit 1
fi
damage() {  # <case> <data folder>
  case "$1" in
    missing) rm "$2/Lua/Logic/Panels.lua" ;;
    corrupted) printf X | dd of="$2/ui.bnd3d" bs=1 seek=40 conv=notrunc status=none ;;
    staging) cp "$2/Data/texts.json" "$2/Data/texts.json.download7" ;;
  esac
}
damage_cases=(
  "missing|a missing file|problem: Lua/Logic/Panels.lua: missing"
  "corrupted|a corrupted file|problem: ui.bnd3d: CRC"
  "staging|a left-over staging file|problem: Data/texts.json.download7: a staging file"
)
for case in "${damage_cases[@]}"; do
  IFS='|' read -r how what expect <<<"$case"
  rm -rf "$work/damaged"; cp -r "$work/good" "$work/damaged"
  damage "$how" "$work/damaged"
  if "$orvtool" verify-installed "$work/damaged" --tree "$tree" >"$work/damaged.out" 2>&1; then
    echo "crash-safety: verify-installed passed an install with $what: FAILED"; failed=1
  elif ! grep -q "^$expect" "$work/damaged.out"; then
    echo "crash-safety: verify-installed did not name $what: FAILED"; cat "$work/damaged.out"; failed=1
  else
    echo "crash-safety: verify-installed finds $what: $(grep "^$expect" "$work/damaged.out")"
  fi
done

# Runs the client on $1 and kills it as soon as it writes the count-th line
# holding the text, after the extra wait. Its output comes through a FIFO,
# read line by line, so the kill follows the line within a few microseconds.
run_and_kill_after_line() {
  local data=$1 line=$2 count=$3 delay=$4 log=$5
  local fifo=$work/out.fifo
  rm -f "$fifo"; mkfifo "$fifo"
  "$client" --settings "$settings" --data "$data" --frames 400 >"$fifo" 2>&1 &
  local pid=$! seen=0 outcome="not killed (the line never came)"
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

run_and_kill_at_step() {
  local data=$1 step=$2 log=$3
  "$client" --settings "$settings" --data "$data" --frames 400 --crash-at-step "$step" >"$log" 2>&1 || true
  if grep -q "client: killed at update step" "$log"; then echo killed; else echo "not killed (the step never came)"; fi
}

for k in "${subset[@]}"; do
  IFS='|' read -r kind where what <<<"${points[$k]}"
  data=$work/data$k
  if [ "$kind" = step ]; then
    outcome=$(run_and_kill_at_step "$data" "$where" "$work/kill$k.log")
  else
    text=${where%#*} rest=${where##*#}
    outcome=$(run_and_kill_after_line "$data" "$text" "${rest%+*}" "${rest#*+}" "$work/kill$k.log")
  fi
  # start again until a run completes (at most three times)
  done_run=0
  for attempt in 1 2 3; do
    if complete_run "$data" "$work/rerun$k.$attempt.log"; then done_run=1; break; fi
  done
  label="point $((k + 1)) ($kind $where: $what)"
  if [ "$outcome" != killed ]; then
    echo "crash-safety: $label: $outcome: FAILED"; failed=1
  elif [ "$done_run" -eq 1 ] && verify "$data" "$work/verify$k.out"; then
    echo "crash-safety: $label: killed, the next run completed, data verified"
  else
    echo "crash-safety: $label: killed, FAILED (completed: $done_run)"
    tail -20 "$work/rerun$k.${attempt}.log"; cat "$work/verify$k.out" 2>/dev/null || true
    failed=1
  fi
done

# A data folder on a small tmpfs that fills up: the install stops with
# SaveDataError and its message box; once there is room the next run
# completes and the data verifies.
save_message=$(grep -o 'ERRORTEXT_SAVE_DATA = "[^"]*"' src/resources/OrvResourceManager.h | sed 's/.*= "//; s/"$//')
if [ "$(id -u)" -ne 0 ]; then
  echo "crash-safety: full disk: skipped (mounting the small tmpfs needs root)"
elif ! { mkdir -p "$work/small" && mount -t tmpfs -o size=40k tmpfs "$work/small" 2>/dev/null; }; then
  echo "crash-safety: full disk: skipped (no tmpfs could be mounted)"
else
  status=0
  "$client" --settings "$settings" --data "$work/small/data" --frames 200 >"$work/full.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ] && grep -q "Resource State : SaveDataError" "$work/full.log" &&
     grep -qF "client: the message box shows \"$save_message\"" "$work/full.log"; then
    mount -o remount,size=64m "$work/small"
    if complete_run "$work/small/data" "$work/room.log" && verify "$work/small/data" "$work/room.verify"; then
      echo "crash-safety: full disk: SaveDataError with its message (\"$save_message\"), and after space was freed the next run completed, data verified"
    else
      echo "crash-safety: full disk: FAILED after space was freed"; tail -20 "$work/room.log"; cat "$work/room.verify" || true; failed=1
    fi
  else
    echo "crash-safety: full disk: FAILED (exit $status; SaveDataError and its message expected)"; tail -20 "$work/full.log"; failed=1
  fi
  umount "$work/small"
fi
exit "$failed"
