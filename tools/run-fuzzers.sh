#!/usr/bin/env bash
# Runs every fuzz_* program in the given build folder for a fixed time, side by side; fails on any crash.
set -uo pipefail
dir=$(cd "$1" && pwd); seconds=${2:-30}
mapfile -t targets < <(find "$dir" -maxdepth 3 -type f -name 'fuzz_*' -perm -u+x | sort)
if [ ${#targets[@]} -eq 0 ]; then echo "no fuzz targets"; exit 0; fi
work=$(mktemp -d)
pids=()
for t in "${targets[@]}"; do
  name=$(basename "$t")
  mkdir -p "$work/$name/corpus"
  ( cd "$work/$name" && "$t" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 corpus >/dev/null 2>log.txt
    echo $? > rc ) &
  pids+=($!)
done
wait "${pids[@]}"
fail=0
for t in "${targets[@]}"; do
  name=$(basename "$t")
  rc=$(cat "$work/$name/rc")
  if [ "$rc" -ne 0 ]; then echo "$name: FAILED (exit $rc)"; tail -n 40 "$work/$name/log.txt"; fail=1
  else echo "$name: ok, $(grep -Eo 'Done [0-9]+ runs' "$work/$name/log.txt" | tail -n1)"; fi
done
rm -rf "$work"
exit $fail
