#!/usr/bin/env bash
# The job array of scripts/cluster/ on a real single-node Slurm: munged with its own
# key and socket, slurmctld and slurmd on 127.0.0.1 and free ports, all in a private
# temporary folder and stopped by their process ids however the test ends. One task
# is killed mid-run; the merge must name its shard and the command that resubmits it,
# and after that command every file has exactly one record.
#   slurm_test.sh EBOM CLUSTER_SCRIPTS EXAMPLE_FOLDER
set -euo pipefail
ebom=$1
cluster=$2
example=$3
shards=3
victim=2

skip() {
  echo "SKIPPED: the single-node Slurm test cannot run here: $*" >&2
  exit 77
}
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

for tool in munged slurmctld slurmd sbatch squeue scontrol sinfo scancel; do
  PATH=$PATH:/usr/sbin command -v "$tool" > /dev/null || skip "$tool is not installed (scripts/setup.sh installs slurm-wlm and munge)"
done
[ "$(id -u)" = 0 ] || skip "slurmd must run as root"
export PATH=$PATH:/usr/sbin

top=$(mktemp -d "${TMPDIR:-/tmp}/ebom-slurm-XXXXXX")
chmod 0711 "$top"
daemons=()
stop() {
  set +e
  if [ -n "${SLURM_CONF:-}" ] && [ "${#daemons[@]}" -gt 1 ]; then
    scancel --quiet --user=root --partition=ebomtest 2> /dev/null
    for _ in $(seq 50); do [ -z "$(squeue -h -p ebomtest 2> /dev/null)" ] && break; sleep 0.1; done
  fi
  # Newest first: slurmd, slurmctld, munged. TERM, then KILL after ten seconds.
  for ((i = ${#daemons[@]} - 1; i >= 0; i--)); do
    pid=${daemons[i]}
    kill -TERM "$pid" 2> /dev/null
    for _ in $(seq 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
  done
  rm -rf "$top"
}
trap stop EXIT
trap 'exit 1' INT TERM HUP

# A port on the loopback that nothing listens on.
free_port() {
  local port
  for _ in $(seq 50); do
    port=$((20000 + RANDOM % 40000))
    if ! (exec 3<> "/dev/tcp/127.0.0.1/$port") 2> /dev/null; then
      echo "$port"
      return
    fi
  done
  skip "no free port found on 127.0.0.1"
}

# munged: its key (0400) and state in a private folder, its socket in one all can enter.
mkdir -m 0700 "$top/private"
mkdir -m 0755 "$top/munge"
dd if=/dev/urandom of="$top/private/munge.key" bs=1024 count=1 status=none
chmod 0400 "$top/private/munge.key"
socket=$top/munge/munge.socket
munged -F --socket="$socket" --key-file="$top/private/munge.key" --pid-file="$top/private/munged.pid" \
  --log-file="$top/private/munged.log" --seed-file="$top/private/munged.seed" > "$top/munged.out" 2>&1 &
daemons+=($!)
for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.1; done
[ -S "$socket" ] || skip "munged did not start: $(tail -3 "$top/munged.out")"

host=$(hostname -s)
ctld_port=$(free_port)
slurmd_port=$(free_port)
[ "$ctld_port" != "$slurmd_port" ] || slurmd_port=$((ctld_port + 1))
mkdir -p "$top/state" "$top/spool"
export SLURM_CONF=$top/slurm.conf
cat > "$SLURM_CONF" << CONF
ClusterName=ebomtest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
CommunicationParameters=NoInAddrAny,NoCtldInAddrAny
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$top/state
SlurmdSpoolDir=$top/spool
SlurmctldPidFile=$top/slurmctld.pid
SlurmdPidFile=$top/slurmd.pid
SlurmctldLogFile=$top/slurmctld.log
SlurmdLogFile=$top/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SchedulerType=sched/builtin
SchedulerParameters=sched_min_interval=100000
ReturnToService=2
# Off, as at sites that requeue only the jobs that ask: the array must ask itself.
JobRequeue=0
SlurmdParameters=config_overrides
KillWait=2
MinJobAge=600
NodeName=ebomnode NodeAddr=127.0.0.1 NodeHostname=$host CPUs=$shards RealMemory=1000 State=UNKNOWN
PartitionName=ebomtest Nodes=ebomnode Default=YES MaxTime=INFINITE State=UP
CONF
slurmctld -D -i -f "$SLURM_CONF" > "$top/slurmctld.out" 2>&1 &
daemons+=($!)
slurmd -D -f "$SLURM_CONF" -N ebomnode > "$top/slurmd.out" 2>&1 &
daemons+=($!)
up=
for _ in $(seq 100); do
  if [ "$(sinfo -h -p ebomtest -o %T 2> /dev/null)" = idle ]; then up=1; break; fi
  kill -0 "${daemons[1]}" 2> /dev/null || break
  kill -0 "${daemons[2]}" 2> /dev/null || break
  sleep 0.2
done
[ -n "$up" ] || skip "slurmctld and slurmd did not bring up the node: $(tail -3 "$top/slurmctld.out" "$top/slurmd.out" 2> /dev/null)"
echo "single-node Slurm up: slurmctld on 127.0.0.1:$ctld_port, slurmd on 127.0.0.1:$slurmd_port"

# The files: copies of the example (its parts beside them), a truncated file, a FIFO,
# and one large file in the victim's shard, last in the list, so that the task is
# still reading when it is killed.
files=$top/files
mkdir "$files"
cp -r "$example/." "$files/"
main=$(ls "$example"/*.xml | head -1)
list=$top/list
: > "$list"
for i in $(seq -w 1 240); do
  cp "$main" "$files/copy-$i.xml"
  echo "$files/copy-$i.xml" >> "$list"
done
head -c 1500 "$main" > "$files/truncated.xml"
mkfifo "$files/fifo.xml"
printf '%s\n' "$files/truncated.xml" "$files/fifo.xml" >> "$list"
# The shard of a path is the ebom's own: ask it which candidate names fall in the victim's.
: > "$top/candidates"
for i in $(seq 1 40); do echo "$files/large-$i.xml" >> "$top/candidates"; done
"$ebom" check -q --files-from "$top/candidates" --shard "$victim/$shards" --jsonl "$top/probe.jsonl" > /dev/null 2>&1 || true
large=$(sed -n 's/^{"path":"\([^"]*\)".*/\1/p' "$top/probe.jsonl" | head -1)
[ -n "$large" ] || fail "no candidate name fell in shard $victim"
awk -v n=150000 '
  /^<\/Root>/ && !done {
    for (i = 0; i < n; i++)
      printf "<Child Name=\"Extra.%d\" Identifier=\"Extra.%d\" Layer=\"2\">\n<RefLink Id=\"Nut\"/>\n</Child>\n", i, i
    done = 1
  }
  { print }' "$main" > "$large"
echo "$large" >> "$list"
total=$(wc -l < "$list")

# The victim task reports its process id; every ebom run goes through this wrapper.
cat > "$top/ebom" << WRAP
#!/usr/bin/env bash
if [ "\${SLURM_ARRAY_TASK_ID:-}" = $victim ] && [ ! -e "$top/victim.pid" ]; then echo \$\$ > "$top/victim.pid"; fi
exec "$ebom" "\$@"
WRAP
chmod +x "$top/ebom"
export EBOM=$top/ebom
results=$top/results

# The array script asks for requeueing itself, for every submission of it.
requeue_of() { scontrol show job "$1" 2> /dev/null | grep -o 'Requeue=[0-9]' | head -1; }
first=$(bash "$cluster/submit.sh" "$list" "$results" "$shards" check)
echo "$first"
array_job=$(sed -n 's/^array job \([0-9]*\),.*/\1/p' <<< "$first")
[ "$(requeue_of "$array_job")" = Requeue=1 ] || fail "the array job $array_job is not requeued after a node failure"
for _ in $(seq 300); do [ -s "$results/shard-$victim.jsonl" ] && break; sleep 0.05; done
[ -s "$top/victim.pid" ] || fail "the victim task did not start"
victim_pid=$(cat "$top/victim.pid")
kill -KILL "$victim_pid" || fail "the victim task had ended before it could be killed"
echo "killed the task of shard $victim (pid $victim_pid) while it ran"

for _ in $(seq 600); do [ -s "$results/report.txt" ] && break; sleep 0.1; done
[ -s "$results/report.txt" ] || fail "the merge job wrote no report: $(cat "$results"/slurm-merge-*.out 2> /dev/null)"
cat "$results/report.txt"
grep -qx "shards without their results: $victim (of $shards)" "$results/report.txt" ||
  fail "the merge did not name shard $victim"
resubmit=$(sed -n 's/^resubmit: //p' "$results/report.txt")
[ -n "$resubmit" ] || fail "the merge printed no resubmit command"
case "$resubmit" in "sbatch --array=$victim "*) ;; *) fail "the resubmit command is not for shard $victim: $resubmit" ;; esac

# Run the command as printed (a person would paste it into a shell).
submitted=$(bash -c "$resubmit")
job=${submitted##* }
echo "$submitted"
[ "$(requeue_of "$job")" = Requeue=1 ] || fail "the resubmitted job $job is not requeued after a node failure"
for _ in $(seq 600); do [ -z "$(squeue -h -j "$job" 2> /dev/null)" ] && break; sleep 0.1; done
set +e
"$ebom" report --list "$list" --shards "$shards" "$results"/shard-*.jsonl > "$top/final.txt"
code=$?
set -e
cat "$top/final.txt"
[ "$code" = 2 ] || fail "the final report ended with $code, not 2 (the truncated file and the FIFO fail)"
grep -q '^missing' "$top/final.txt" && fail "files are still missing after the resubmission"
records=$(cat "$results"/shard-*.jsonl | wc -l)
unique=$(cat "$results"/shard-*.jsonl | sed -n 's/^{"path":"\([^"]*\)".*/\1/p' | sort -u | wc -l)
[ "$records" = "$total" ] && [ "$unique" = "$total" ] ||
  fail "$records records of $unique files for $total files listed"
echo "ok: $total files, one record each, after shard $victim was resubmitted"
