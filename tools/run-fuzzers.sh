#!/usr/bin/env bash
# Runs every fuzz_* program in the given build folder for a fixed time, at most FUZZ_JOBS at once (4 unless
# set), each on its own corpus seeded from seeds/<name> beside it; fails on any crash, leak, sanitizer
# report, more than 2 GB, or an input that is slow when run alone. The machine's load decides nothing:
# side by side an input may run FUZZ_HANG seconds (60 unless set) before it counts as hung, and every
# input the run found slow (1 s or more) is run again alone after all targets ended; it fails the stage
# only when its own processor time, less that of an empty input, passes FUZZ_SLOW seconds (2 unless set).
# First it checks that the leak suppressions still report a decoder of ours left open.
# Usage: run-fuzzers.sh <build folder> [seconds] [folder to keep the runs in]
set -uo pipefail
dir=$(cd "$1" && pwd); seconds=${2:-30}; keep=${3:-}
jobs=${FUZZ_JOBS:-4}; hang=${FUZZ_HANG:-60}; slow=${FUZZ_SLOW:-2}
source=$(cd "$(dirname "$0")/.." && pwd)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
export LSAN_OPTIONS="suppressions=$source/tests/fuzz/lsan.supp"
mapfile -t targets < <(find "$dir" -maxdepth 3 -type f -name 'fuzz_*' -perm -u+x | sort)
if [ ${#targets[@]} -eq 0 ]; then echo "no fuzz targets"; exit 1; fi
if [ -n "$keep" ]; then mkdir -p "$keep"; work=$(cd "$keep" && pwd); else work=$(mktemp -d); fi
limits=(-rss_limit_mb=2048 -malloc_limit_mb=1024)

probe=$(find "$dir" -maxdepth 3 -type f -name tidewyn_leak_probe -perm -u+x | head -n1)
ogg=$(find "$dir" -path '*/seeds/vorbis/*.ogg' -type f | sort | head -n1)
if [ -z "$probe" ] || [ -z "$ogg" ]; then echo "leak probe: FAILED (no probe program or no Ogg seed)"; exit 1; fi
"$probe" "$ogg" >"$work/leak-probe.txt" 2>&1
# The decoder's own blocks must be among those reported, not only the container layer's below it.
if ! grep -q "LeakSanitizer: detected memory leaks" "$work/leak-probe.txt" ||
   ! grep -Eq "libvorbis(file)?\.so" "$work/leak-probe.txt"; then
  echo "leak probe: FAILED (a decoder left open is not reported under the suppressions)"
  tail -n 20 "$work/leak-probe.txt"; exit 1
fi
echo "leak probe: ok, a decoder left open is reported ($(grep -Eo 'SUMMARY: .*' "$work/leak-probe.txt"))"

run() {
  local t=$1 name; name=$(basename "$t")
  local seeds="$(dirname "$t")/seeds/${name#fuzz_}"
  mkdir -p "$work/$name/corpus"
  # A kept folder may hold the findings of an earlier run: only this run's are judged.
  find "$work/$name" -maxdepth 1 -type f \( -name 'slow-unit-*' -o -name 'timeout-*' -o -name 'crash-*' \
    -o -name 'leak-*' -o -name 'oom-*' -o -name 'empty*' \) -delete
  local args=("$work/$name/corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  # The largest seed sets the longest input (at least 4096 bytes). The paths are absolute: the targets
  # work in a folder of their own. Inputs of 1 s or more are kept as slow-unit-* to be run alone.
  ( cd "$work/$name" && nice "$t" -max_total_time="$seconds" -timeout="$hang" -report_slow_units=1 \
      "${limits[@]}" -print_final_stats=1 -artifact_prefix="$work/$name/" "${args[@]}" >/dev/null 2>log.txt
    echo $? > rc )
}

# Processor seconds (user and system) of one run of target $1 on input $2 alone, less those of an empty
# input; the run's exit code goes to $2.rc and its output to $2.txt.
alone() {
  local t=$1 input=$2 name; name=$(basename "$t")
  local TIMEFORMAT='%3U %3S' times base
  times=$( { time ( cd "$work/$name" && "$t" -timeout="$hang" "${limits[@]}" "$input" >"$input.txt" 2>&1
                    echo $? > "$input.rc" ); } 2>&1 )
  if [ ! -f "$work/$name/empty.cpu" ]; then
    : > "$work/$name/empty"
    base=$( { time ( cd "$work/$name" && "$t" "$work/$name/empty" >/dev/null 2>&1 ); } 2>&1 )
    echo "$base" | awk '{ print $1 + $2 }' > "$work/$name/empty.cpu"
  fi
  echo "$times" | awk -v base="$(cat "$work/$name/empty.cpu")" '{ d = $1 + $2 - base; printf "%.2f", d < 0 ? 0 : d }'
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
  # 70 is libFuzzer's exit on an input past the hang bound: a finding only if it is slow alone too.
  if [ "$rc" -ne 0 ] && [ "$rc" -ne 70 ]; then
    echo "$name: FAILED (exit $rc)"; tail -n 40 "$work/$name/log.txt"; fail=1; continue
  fi
  verdict=ok; notes=""
  [ "$rc" -eq 70 ] && notes=", stopped early by an input past ${hang} s"
  while IFS= read -r input; do
    cpu=$(alone "$t" "$input"); arc=$(cat "$input.rc")
    wall=$(grep -Eo 'Executed .* in [0-9]+ ms' "$input.txt" | grep -Eo '[0-9]+ ms$')
    if [ "$arc" -eq 70 ]; then
      echo "$name: FAILED: $(basename "$input") runs past ${hang} s alone"; verdict=FAILED
    elif [ "$arc" -ne 0 ]; then
      echo "$name: FAILED: $(basename "$input") fails when run alone (exit $arc)"; tail -n 40 "$input.txt"
      verdict=FAILED
    elif awk -v c="$cpu" -v s="$slow" 'BEGIN { exit !(c > s) }'; then
      echo "$name: FAILED: $(basename "$input") takes ${cpu} s of processor time alone (${wall:-?}), over ${slow} s"
      verdict=FAILED
    else
      notes="$notes, $(basename "$input" | cut -c1-20) ${cpu} s alone (${wall:-?})"
    fi
  done < <(find "$work/$name" -maxdepth 1 -type f \( -name 'slow-unit-*' -o -name 'timeout-*' \) \
             ! -name '*.txt' ! -name '*.rc' | sort)
  if [ "$verdict" != ok ]; then fail=1; continue; fi
  runs=$(grep -Eo 'Done [0-9]+ runs' "$work/$name/log.txt" | tail -n1)
  echo "$name: ok, ${runs:+$runs, }$(grep -Eo 'cov: [0-9]+' "$work/$name/log.txt" | tail -n1)$notes"
done
[ -z "$keep" ] && rm -rf "$work"
exit $fail
