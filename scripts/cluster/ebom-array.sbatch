#!/usr/bin/env bash
# One task of the array: shard $SLURM_ARRAY_TASK_ID of SHARDS of the list, with as many
# workers as the task has CPUs. Every submission of it is requeued after a node failure
# (the --requeue below, so no sbatch line need say it), and --resume makes a requeued
# task go on from its records. The task ends 0 once every file of its shard has a record
# (files with problems included: the merge judges them); it fails only when the run
# itself could not finish.
#   sbatch --array=1-SHARDS ebom-array.sbatch LIST RESULTS SHARDS COMMAND [EBOM OPTIONS...]
#SBATCH --requeue
set -uo pipefail
list=$1
results=$2
shards=$3
command=$4
shift 4
shard=${SLURM_ARRAY_TASK_ID:?this script runs as a task of a Slurm job array}
"${EBOM:-ebom}" "$command" --files-from "$list" --shard "$shard/$shards" \
  --jsonl "$results/shard-$shard.jsonl" --resume --jobs "${SLURM_CPUS_PER_TASK:-1}" "$@"
code=$?
# 1 and 2 say that some file has problems or failed: recorded, so the task did its job.
if [ "$code" -le 2 ] && [ -s "$results/shard-$shard.jsonl" ]; then exit 0; fi
exit "$code"
