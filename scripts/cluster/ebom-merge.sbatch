#!/usr/bin/env bash
# The merge after the array: one report of every shard's records in RESULTS/report.txt.
# When tasks died (Slurm marks a killed task FAILED and does not run it again), the
# report names the shards without results and the exact command that resubmits just
# those array indices; run this merge again after them.
#   sbatch --dependency=afterany:ARRAY ebom-merge.sbatch ARRAY_SCRIPT LIST RESULTS SHARDS COMMAND [EBOM OPTIONS...]
set -uo pipefail
array_script=$1
list=$2
results=$3
shards=$4
shift 4
printf -v again '%q ' "$array_script" "$list" "$results" "$shards" "$@"
resubmit="sbatch --array={shards} --output=$(printf '%q' "$results/slurm-%A_%a.out") ${again% }"
shopt -s nullglob
records=("$results"/shard-*.jsonl)
"${EBOM:-ebom}" report --list "$list" --shards "$shards" --resubmit "$resubmit" "${records[@]}" \
  > "$results/report.txt.new"
code=$?
mv -- "$results/report.txt.new" "$results/report.txt"
cat -- "$results/report.txt"
exit "$code"
