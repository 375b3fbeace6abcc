#!/usr/bin/env bash
# Plays a fixed session of the real game headless (menus, level 1 with matches and a bomb, the result,
# the buttons) with SDL's disk audio output at the default volumes, and prints the mix's levels:
# full-scale samples, the music alone, the loudest effects and the buttons' sounds over the music.
# The recording stays in <build>/mixcheck/session.wav for listening.
# Usage: tools/mixcheck/mixcheck.sh [build folder, default build/release]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
if [[ ! -x $build/tools/mixcheck/mixsession || ! -x $build/tidewyn ]]; then
    echo "mixcheck: build first (make build)" >&2
    exit 2
fi
out=$build/mixcheck
rm -rf "$out"
mkdir -p "$out"
TIDEWYN_BUILD_DIR=$build SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 "$build/tools/mixcheck/mixsession" "$out"
