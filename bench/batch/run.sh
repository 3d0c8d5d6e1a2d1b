#!/usr/bin/env bash
# The batch road's benchmark: `ebom check` over 2,000 small files (200 children each)
# and 20 large ones (100,000 each) at --jobs 1, 2, 4 and 8, and the per-file overhead
# of the road against a process per file. Not a test: prints figures for
# bench/RESULTS.md, with the machine's load before and after.
#   bench/batch/run.sh [BUILD_DIR]     (default build/default; `ebom` must be built)
# Needs a few GB in $TMPDIR (or /tmp); everything it writes is removed at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/default}
ebom=$build/bin/ebom
[ -x "$ebom" ] || { echo "no ebom in $build/bin: build it first" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/ebom-batch-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
calc() { awk "BEGIN { printf \"%.6f\", $* }"; }
echo "machine: $(nproc) cores available, load average $(load) before"

g=$root/bench/generator
c++ -O2 -std=c++17 -I"$g" "$g"/GenerateMain.cpp "$g"/BenchCommandLine.cpp "$g"/BenchFixedFormat.cpp \
  "$g"/BenchStructure.cpp "$g"/BenchText.cpp "$g"/BenchTextSink.cpp -o "$work/ebom-generate"
# Each set is made just before it is measured, and written back to disk first, so that
# no run competes with the write-back of the files it reads.
make_files() {
  local set=$1 prefix=$2 children=$3 count=$4
  mkdir -p "$work/$set"
  "$work/ebom-generate" --children "$children" --out "$work/$set/${prefix}0000.xml" --part-files
  for i in $(seq -w 1 $((count - 1))); do cp "$work/$set/${prefix}0000.xml" "$work/$set/$prefix$(printf %04d "$((10#$i))").xml"; done
  ls "$work/$set"/"$prefix"*.xml > "$work/$set.list"
  sync
  echo "$set files: $count x $(stat -c %s "$work/$set/${prefix}0000.xml") bytes"
}

# One run: wall seconds of the batch, and the mean seconds that the workers spent in
# the files themselves (from the records).
run() {
  local list=$1 jobs=$2 start end
  start=$(now)
  "$ebom" check -q --files-from "$list" --jobs "$jobs" --jsonl "$work/out.jsonl" > /dev/null || true
  end=$(now)
  local inside
  inside=$(sed -n 's/.*"seconds":\([0-9.e-]*\).*/\1/p' "$work/out.jsonl" | awk '{ s += $1 } END { printf "%.6f", s / NR }')
  echo "$(calc "$end - $start") $inside"
}

for set in small large; do
  if [ "$set" = small ]; then make_files small s 200 2000; else make_files large l 100000 20; fi
  list=$work/$set.list
  count=$(wc -l < "$list")
  base=
  printf '%-6s %5s %10s %10s %8s\n' "$set" jobs seconds files/s speed-up
  for jobs in 1 2 4 8; do
    read -r wall _ < <(run "$list" "$jobs")
    rate=$(calc "$count / $wall")
    [ -n "$base" ] || base=$rate
    printf '%-6s %5d %10.3f %10.1f %8.2f\n' "" "$jobs" "$wall" "$rate" "$(calc "$rate / $base")"
  done
done

# What this machine gives four processes at once: four separate one-job runs over a
# quarter of the small files each, against one run with --jobs 4 over all of them.
split -n l/4 -d "$work/small.list" "$work/quarter."
start=$(now)
for quarter in "$work"/quarter.0*; do
  "$ebom" check -q --files-from "$quarter" --jobs 1 --jsonl "$quarter.jsonl" > /dev/null &
done
wait
end=$(now)
printf 'ceiling: four separate one-job runs at once: %.1f files/s\n' "$(calc "2000 / ($end - $start)")"

# Per-file overhead for a small file: the batch road at one job, and a process per file,
# each against the time spent reading and checking the file itself.
read -r wall inside < <(run "$work/small.list" 1)
road=$(calc "($wall / 2000 - $inside) * 1000")
start=$(now)
while read -r file; do "$ebom" check -q "$file" > /dev/null || true; done < <(head -500 "$work/small.list")
end=$(now)
process=$(calc "(($end - $start) / 500 - $inside) * 1000")
printf 'per small file: %.3f ms in the file, overhead %.3f ms on the batch road, %.3f ms with a process per file\n' \
  "$(calc "$inside * 1000")" "$road" "$process"
echo "load average $(load) after"
