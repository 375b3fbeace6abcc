#!/usr/bin/env bash
# Captures frames of the real game at 1024 x 768 as a player meets it: the menus, level 1 played to
# its result, the cut-scene that follows it page by page, then each named level (default: the first,
# middle and last of every episode) as it starts and after a few drops; a name ending in "c" is a
# cut-scene, captured page by page. The game's window opens on an Xvfb server of its own (display
# SHOTS_DISPLAY, :54 unless set). The frames and the game's log go into the folder.
# Usage: tools/shots/capture.sh <folder> [level ...]   (BUILD selects the build folder)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [[ $# -lt 1 ]]; then
    echo "usage: $0 <folder> [level ...]" >&2
    exit 2
fi
out=$1
shift
build=$(cd "${BUILD:-$root/build/release}" && pwd)
display=${SHOTS_DISPLAY:-:54}
if [[ ! -x $build/tools/shots/shots || ! -x $build/tidewyn ]]; then
    echo "capture: build first (make build)" >&2
    exit 2
fi
mkdir -p "$out"
Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    [[ -e /tmp/.X11-unix/X${display#:} ]] && break
    kill -0 "$xvfb" 2>/dev/null || { echo "capture: Xvfb did not start on $display" >&2; exit 1; }
    sleep 0.1
done
TIDEWYN_BUILD_DIR=$build LIBGL_ALWAYS_SOFTWARE=1 "$build/tools/shots/shots" "$out" "$display" "$@"
