#!/usr/bin/env bash
# Runs every fuzz_* program in the given build folder for a fixed time, at most FUZZ_JOBS at once (4 unless
# set), each on its own corpus seeded from seeds/<name> beside it; fails on any crash, leak, input slower
# than 1 s or more than 2 GB. Usage: run-fuzzers.sh <build folder> [seconds] [folder to keep the runs in]
set -uo pipefail
dir=$(cd "$1" && pwd); seconds=${2:-30}; keep=${3:-}
jobs=${FUZZ_JOBS:-4}
source=$(cd "$(dirname "$0")/.." && pwd)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
export LSAN_OPTIONS="suppressions=$source/tests/fuzz/lsan.supp"
mapfile -t targets < <(find "$dir" -maxdepth 3 -type f -name 'fuzz_*' -perm -u+x | sort)
if [ ${#targets[@]} -eq 0 ]; then echo "no fuzz targets"; exit 1; fi
if [ -n "$keep" ]; then mkdir -p "$keep"; work=$(cd "$keep" && pwd); else work=$(mktemp -d); fi
run() {
  local t=$1 name; name=$(basename "$t")
  local seeds="$(dirname "$t")/seeds/${name#fuzz_}"
  mkdir -p "$work/$name/corpus"
  local args=("$work/$name/corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  # The largest seed sets the longest input (at least 4096 bytes). The paths are absolute: the targets
  # work in a folder of their own.
  ( cd "$work/$name" && nice "$t" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 \
      -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$work/$name/" "${args[@]}" >/dev/null 2>log.txt
    echo $? > rc )
}
running=0
for t in "${targets[@]}"; do
  run "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait
fail=0
for t in "${targets[@]}"; do
  name=$(basename "$t")
  rc=$(cat "$work/$name/rc" 2>/dev/null || echo 1)
  if [ "$rc" -ne 0 ]; then echo "$name: FAILED (exit $rc)"; tail -n 40 "$work/$name/log.txt"; fail=1
  else echo "$name: ok, $(grep -Eo 'Done [0-9]+ runs' "$work/$name/log.txt" | tail -n1), $(grep -Eo 'cov: [0-9]+' "$work/$name/log.txt" | tail -n1)"; fi
done
[ -z "$keep" ] && rm -rf "$work"
exit $fail
