#!/usr/bin/env bash
# Submits a batch of E-BOM files to Slurm: a job array with one shard of the list per
# task, and a merge job that runs when every task has ended, however it ended.
#
#   scripts/cluster/submit.sh LIST RESULTS SHARDS COMMAND [EBOM OPTIONS...]
#   scripts/cluster/submit.sh vault.list /shared/run1 64 check --timeout 300
#
# LIST holds one path per line (visible from every node); RESULTS is a shared folder
# that receives shard-K.jsonl per task, the Slurm logs and report.txt. sbatch options
# come from its SBATCH_* environment variables (SBATCH_PARTITION, SBATCH_TIMELIMIT,
# ...); EBOM names the ebom binary when it is not on PATH. Paths are handed on as
# arguments, never through a shell. Prints the two job ids.
set -euo pipefail
if [ "$#" -lt 4 ]; then
  echo "usage: $0 LIST RESULTS SHARDS COMMAND [EBOM OPTIONS...]" >&2
  exit 2
fi
list=$(realpath -- "$1")
results=$(realpath -m -- "$2")
shards=$3
command=$4
shift 4
case "$shards" in '' | *[!0-9]* | 0) echo "$0: SHARDS must be a positive number" >&2; exit 2 ;; esac
here=$(dirname -- "$(realpath -- "$0")")
mkdir -p -- "$results"
array=$(sbatch --parsable --job-name=ebom-shards --array="1-$shards" \
  --output="$results/slurm-%A_%a.out" \
  "$here/ebom-array.sbatch" "$list" "$results" "$shards" "$command" "$@")
array=${array%%;*}
merge=$(sbatch --parsable --job-name=ebom-merge --dependency="afterany:$array" \
  --output="$results/slurm-merge-%j.out" \
  "$here/ebom-merge.sbatch" "$here/ebom-array.sbatch" "$list" "$results" "$shards" "$command" "$@")
echo "array job $array, merge job ${merge%%;*}; the report will be $results/report.txt"
