#!/usr/bin/env bash
# Times `ebom check` of two builds on one file, alternating the runs so that a shared
# machine's load falls on both alike, and prints each build's median wall time and
# the ratio. Usage: measure.sh BEFORE_EBOM AFTER_EBOM FILE [RUNS]
# e.g. bench/check/measure.sh /tmp/main/bin/ebom build/bench/bin/ebom /tmp/ebom.xml 5
set -euo pipefail
before=$1 after=$2 file=$3 runs=${4:-5}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
one() {  # the wall seconds of one run; exit code 1 (problems found) is a result too
  local start end code=0
  start=$(date +%s.%N)
  "$1" check -q "$file" > /dev/null || code=$?
  end=$(date +%s.%N)
  [ "$code" -le 1 ] || { echo "measure.sh: $1 check failed with $code" >&2; exit 2; }
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f\n", e - s }'
}
times_before=() times_after=()
for ((i = 0; i < runs; ++i)); do
  times_before+=("$(one "$before")")
  times_after+=("$(one "$after")")
done
b=$(printf '%s\n' "${times_before[@]}" | median)
a=$(printf '%s\n' "${times_after[@]}" | median)
echo "before: ${times_before[*]} s (median $b s)"
echo "after:  ${times_after[*]} s (median $a s)"
awk -v a="$a" -v b="$b" 'BEGIN { printf "ratio:  %.3f\n", a / b }'
