#!/bin/sh
# make-pictures.sh -- the README's pictures from the journey test's captured frames.
# Usage: tools/pictures/make-pictures.sh [BUILD_DIR] [WIDTH]; writes main-menu, level and result.png here.
# Run the journey first (ctest --preset release -R Journey): it saves its frames in BUILD_DIR/journey.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
width=${2:-400}
frames=$build/journey
out=$root/tools/pictures
tool=$build/tools/pictures/tidewyn_pictures
[ -x "$tool" ] || { echo "make-pictures: build the tools first ($tool is missing)" >&2; exit 1; }
mkdir -p "$out"
# picture name, then the journey's frame it comes from
for pair in main-menu:02-main-menu level:06-level-in-play result:07-result; do
    name=${pair%%:*}
    frame=$frames/${pair#*:}.png
    [ -f "$frame" ] || { echo "make-pictures: $frame is missing: run the journey test first" >&2; exit 1; }
    "$tool" "$frame" "$out/$name.png" "$width"
    echo "$out/$name.png"
done
