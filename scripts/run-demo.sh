#!/usr/bin/env bash
# The demo: builds the dev preset (the build writes the demo's update server
# tree with `orvtool update-tree --content`: encrypted scripts, version files,
# the data pack with the texts and game messages, the image packs with the
# sample characters and the picture archives, the panels' and art bundles and
# a base package), checks it with `orvtool verify`, starts the local servers
# (scripts/demo/servers.sh: nginx over HTTPS with a throw-away CA, and the demo
# game server), runs the client against them and stops both servers when the
# client ends, also on Ctrl-C or an error.
#
# The client opens a window when a display exists; otherwise it runs headless
# and writes screenshots of the key moments (loading, login, main screen,
# chat, bag, status, shop) whose paths it prints.
#
# Options (the rest goes to the client):
#   --fresh            start from an empty data folder
#   --headless         no window even when a display exists
#   --frames N         headless frames (default 900: the whole tour)
#   --bad-peer         the game server sends a malformed frame after the login
#   --out DIR          folder for the screenshots and the log (default build/dev/demo-run)
#   --data DIR         data folder (default build/dev/demo-data)
#   --no-build         use the build as it is (ORV_BUILD_DIR: another build folder)
#   --scripted FILE    headless, the demo played by an input file (clicks and keys,
#                      e.g. scripts/demo/tour.input) instead of the tour; its
#                      "# shot <frame> <name>" lines name the screenshots <out>/<name>.png;
#                      their frames count from the demo's ready signal, and the
#                      game server's characters step on the player's moves
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${ORV_BUILD_DIR:-build/dev}
fresh=0 headless=0 frames=900 badpeer=0 nobuild=0 scripted=
out=$build/demo-run data=$build/demo-data
client_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --fresh) fresh=1 ;;
    --headless) headless=1 ;;
    --frames) frames=$2; shift ;;
    --bad-peer) badpeer=1 ;;
    --out) out=$2; shift ;;
    --data) data=$2; shift ;;
    --no-build) nobuild=1 ;;
    --scripted) scripted=$(realpath "$2"); headless=1; shift ;;
    -h|--help) sed -n '2,27p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) client_args+=("$1") ;;
  esac
  shift
done

if [ "$nobuild" -eq 0 ]; then bash scripts/build.sh dev; fi
tree=$build/content/update-server
client=$build/apps/client/orv_client
gameserver=$build/tools/gameserver/orv_gameserver
orvtool=$build/tools/orvtool/orvtool
for f in "$client" "$gameserver" "$orvtool" "$tree/live/ResourcePath_ANDROID.dat"; do
  [ -e "$f" ] || { echo "demo: $f is missing (build first)" >&2; exit 1; }
done
if ! verify_out=$("$orvtool" verify "$tree" 2>&1); then
  echo "$verify_out" >&2
  echo "demo: the update server tree $tree does not verify" >&2
  exit 1
fi
echo "demo: update server tree verified (${verify_out##*$'\n'})"

mkdir -p "$out"
out=$(realpath "$out")
work=$(mktemp -d -t orv-demo-XXXXXX)
stop() {
  bash "$root/scripts/demo/servers.sh" stop "$work" || true
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT TERM

peer_args=(--seconds 600)
if [ "$badpeer" -eq 1 ]; then peer_args+=(--bad-frame-after-login); fi
# scripted: the server's characters step on the player's moves, not on a clock
if [ -n "$scripted" ]; then peer_args+=(--walk-every-moves 4); fi
bash scripts/demo/servers.sh start "$tree" "$work" "$gameserver" "${peer_args[@]}"
# shellcheck disable=SC1091
. "$work/servers.env"

if [ "$fresh" -eq 1 ]; then rm -rf "$data"; echo "demo: starting from an empty data folder $data"; fi
mkdir -p "$data"
if [ -d "$data/Lua" ]; then echo "demo: reusing the installed data in $data"; fi

mode=()
if [ "$headless" -eq 0 ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  mode=(--window)
  echo "demo: opening a window (close it to end the demo)"
else
  rm -f "$out"/*.png
  if [ -n "$scripted" ]; then
    # the input file plays the demo; the screenshots are taken at the frames it names
    # frames count from the demo's ready signal; from there each takes a step of real time
    mode=(--frames "$frames" --input "$scripted" --after-ready)
    while read -r _ _ shot_frame shot_name; do
      mode+=(--shot "$shot_frame:$out/$shot_name.png")
    done < <(grep -E '^# shot [0-9]+ [A-Za-z0-9_-]+$' "$scripted")
    echo "demo: headless, played by $scripted for $frames frames; screenshots go to $out"
  else
    mode=(--frames "$frames" --capture "$out")
    echo "demo: no display (or --headless): running headless for $frames frames; screenshots go to $out"
  fi
fi

log=$out/client.log
set +e
ORV_GAME_SERVER="127.0.0.1:$GAME_PORT" "$client" --settings "$work/settings.json" --data "$data" \
  "${mode[@]}" "${client_args[@]}" 2>&1 | (trap '' INT; tee "$log")
status=${PIPESTATUS[0]}
set -e

# one line per fetched script, data file, image pack, bundle or package
fetched=$(grep -c -e "Update Lua : " -e "Update Data : " -e "Start Download : " "$log" || true)
if [ "$fetched" -eq 0 ]; then
  echo "demo: nothing was fetched: the installed data was current"
else
  echo "demo: fetched $fetched files from the update server"
fi
shots=$(find "$out" -maxdepth 1 -name '*.png' | sort)
if [ -n "$shots" ]; then echo "demo: screenshots:"; echo "$shots" | sed 's/^/  /'; fi
echo "demo: client log $log; game server log:"
sed 's/^/  /' "$work/gameserver.log" | tail -20
echo "demo: the client exited with $status"
exit "$status"
