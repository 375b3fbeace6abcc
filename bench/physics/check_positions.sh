#!/bin/sh
# check_positions.sh -- runs the engine's benchmark scene and compares the final positions with the
# recorded ones: a speed-up must leave what the physics computes bit for bit alone. ctest runs it
# (physics_positions); a change that moves the positions on purpose records the new ones here in the
# commit that says why.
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
50 a6a374a31b6f7011
150 0892d8c503c6d867
400 a8c04a6f14fb0ba2
1000 043cd7941c68c462
2000 715ada34b5492788
LIST
exit $status
