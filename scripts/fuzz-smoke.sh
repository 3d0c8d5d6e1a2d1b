#!/usr/bin/env bash
# Builds the fuzz preset and runs each fuzz target for a short fixed time on its
# corpus; fails on any finding (crash, sanitizer report, leak, timeout, out of memory).
#   FUZZ_SECONDS  time per target (default 30)
#   FUZZ_TARGETS  the targets to run (default: every fuzz_* program of the build)
#   FUZZ_JOBS     targets run at once (default 1)
# Seeds: the small files of tests/data/ and examples/, plus the inputs kept in
# tests/data/fuzz/<target>/; what a run adds lands in build/fuzz/corpus/<target>/ and
# a finding in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
jobs=${FUZZ_JOBS:-1}

cmake --preset fuzz
cmake --build --preset fuzz --target torvebom_fuzzers

bin=build/fuzz/bin
work=build/fuzz
targets=${FUZZ_TARGETS:-$(cd "$bin" && ls fuzz_* 2>/dev/null | tr '\n' ' ')}
[ -n "$targets" ] || { echo "fuzz-smoke: no fuzz targets were built" >&2; exit 1; }

seeds=$work/seeds
rm -rf "$seeds"
mkdir -p "$seeds" "$work/findings"
# Flat copies under numbered names: fixture names repeat across folders.
n=0
while IFS= read -r -d '' file; do
  n=$((n + 1))
  cp "$file" "$seeds/$n-$(basename "$file")"
done < <(find tests/data examples -type f -size -64k -not -path 'tests/data/fuzz/*' -print0 | sort -z)

run_target() {
  local target=$1
  local corpus=$work/corpus/$target kept=tests/data/fuzz/${target#fuzz_}
  mkdir -p "$corpus"
  local dirs=("$corpus" "$seeds")
  # A target's own dictionary where it has one (fuzz/<target without fuzz_>.dict).
  local dict=fuzz/ebom.dict
  [ -f "fuzz/${target#fuzz_}.dict" ] && dict=fuzz/${target#fuzz_}.dict
  [ -d "$kept" ] && dirs+=("$kept")
  # stdout closed: the writer's replacement warnings would flood it.
  if "$bin/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
      -dict="$dict" -close_fd_mask=1 -print_final_stats=1 \
      -artifact_prefix="$work/findings/$target-" "${dirs[@]}" >"$work/$target.log" 2>&1; then
    echo "fuzz-smoke: $target clean: $(grep -m1 '^stat::number_of_executed_units' "$work/$target.log" | awk '{print $2}') runs," \
      "corpus $(ls "$corpus" | wc -l) files"
  else
    echo "fuzz-smoke: $target FOUND A PROBLEM; log $work/$target.log, input in $work/findings/" >&2
    grep -E 'ERROR|FINDING|SUMMARY|Test unit written' "$work/$target.log" | head -20 >&2
    return 1
  fi
}

status=0
running=0
for target in $targets; do
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
[ "$status" -eq 0 ] && echo "fuzz-smoke: every target ran ${seconds}s clean"
exit "$status"
