#!/bin/sh
# check_positions.sh -- runs the engine's benchmark scene and compares the final positions with the
# recorded ones: a speed-up must leave what the physics computes bit for bit alone.
# Usage: bench/physics/check_positions.sh [path to bench_physics]
bench=${1:-build/release/bench/physics/bench_physics}
status=0
while read -r n expected; do
    got=$("$bench" --engine "$n" 2000 | sed -n 's/.*positions \([0-9a-f]*\).*/\1/p')
    if [ "$got" = "$expected" ]; then
        echo "N=$n: positions unchanged"
    else
        echo "N=$n: positions $got, recorded $expected"
        status=1
    fi
done <<'LIST'
50 202344af3b57ee0d
150 4de9b82f20eba6ac
400 8aba13552073b70a
1000 48ea82aedd99edf7
2000 9fb261defc5ecefb
LIST
exit $status
