#!/usr/bin/env bash
# Runs the campaign's sim as a Slurm job array, one shard a task, merges the shards and checks that the
# merged figures are byte for byte those of one run on this machine with the same seed.
#
#   scripts/cluster-sim.sh [--bot BOT] [--runs N] [--seed S] [--shards N] [--cpus C] [BRIXEL]
#
# Defaults: the search bot, 300 runs, seed 1, 16 shards, 6 CPUs (the one-machine run uses as many
# threads), BRIXEL build/release/src/brixel. When `sinfo` reaches a running Slurm, the array runs there
# and its shards are written under CLUSTER_SIM_DIR (default ./cluster-sim, which must be on storage the
# nodes share). Otherwise the script installs Debian's slurm-wlm and munge (scripts/deps.sh cluster),
# starts a one-node Slurm of C CPUs on this machine with its own munge key, sockets and ports in a
# temporary folder, runs the array there and stops what it started. It prints the wall time of the
# one-machine run and of the array, and exits with 1 when the merged figures differ.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
bot=search
runs=300
seed=1
shards=16
cpus=6
brixel="$root/build/release/src/brixel"
while [ $# -gt 0 ]; do
  case "$1" in
    --bot) bot="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --shards) shards="$2"; shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "cluster-sim.sh: unknown option $1" >&2; exit 2 ;;
    *) brixel="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; shift ;;
  esac
done
if [ ! -x "$brixel" ]; then
  echo "cluster-sim.sh: $brixel is not an executable; build the release first" >&2
  exit 2
fi

work="$(mktemp -d)"
started=()   # pid files of the daemons this script started, stopped in reverse order
stop_started() {
  local i pid
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    pid="$(cat "${started[$i]}" 2>/dev/null || true)"
    if [ -n "$pid" ]; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
  done
  rm -rf "$work"
}
trap stop_started EXIT

# Starts one-node Slurm under $work/slurm; SLURM_CONF then points the client commands at it.
start_local_slurm() {
  "$root/scripts/deps.sh" cluster
  local dir="$work/slurm" host port
  mkdir -p "$dir/state" "$dir/spool" "$dir/munge"
  chmod 700 "$dir/munge"
  host="$(hostname -s)"
  # Ports above the usual ones, so that a Slurm of this machine's own is not disturbed.
  port=$((17000 + RANDOM % 2000))

  dd if=/dev/urandom of="$dir/munge/munge.key" bs=1024 count=1 status=none
  chmod 400 "$dir/munge/munge.key"
  munged --key-file="$dir/munge/munge.key" --socket="$dir/munge/socket" \
    --pid-file="$dir/munge/munged.pid" --log-file="$dir/munge/munged.log" \
    --seed-file="$dir/munge/seed" --force
  started+=("$dir/munge/munged.pid")

  cat >"$dir/slurm.conf" <<EOF
ClusterName=brixel
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge/socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/backfill
MpiDefault=none
ReturnToService=2
JobCompType=jobcomp/none
AccountingStorageType=accounting_storage/none
NodeName=brixel-node NodeHostname=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=brixel Nodes=brixel-node Default=YES MaxTime=INFINITE State=UP
EOF
  export SLURM_CONF="$dir/slurm.conf"
  slurmctld -f "$SLURM_CONF"
  started+=("$dir/slurmctld.pid")
  slurmd -f "$SLURM_CONF" -N brixel-node
  started+=("$dir/slurmd.pid")
  for _ in $(seq 100); do
    if sinfo -h -N -o '%T' 2>/dev/null | grep -qx 'idle'; then return 0; fi
    sleep 0.2
  done
  echo "cluster-sim.sh: the one-node Slurm did not come up; its logs:" >&2
  tail -n 20 "$dir/slurmctld.log" "$dir/slurmd.log" >&2 || true
  exit 1
}

if command -v sinfo >/dev/null 2>&1 && sinfo -h >/dev/null 2>&1; then
  echo "using the running Slurm"
  shard_dir="$(realpath -m "${CLUSTER_SIM_DIR:-cluster-sim}")/$(date +%Y%m%d-%H%M%S)-$$"
else
  echo "no Slurm reached: starting a one-node Slurm of $cpus CPUs on this machine"
  start_local_slurm
  shard_dir="$work/shards"
fi
mkdir -p "$shard_dir"

seconds_since() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }'; }

echo "one machine: $bot bot, $runs runs, seed $seed, $cpus threads"
t0="$(date +%s.%N)"
"$brixel" sim --level all --bot "$bot" --runs "$runs" --seed "$seed" --jobs "$cpus" \
  --out "$work/one-machine.json" >/dev/null
single_time="$(seconds_since "$t0")"

echo "Slurm: an array of $shards shards"
t0="$(date +%s.%N)"
# Each task writes the moments it started and ended, and its status, into its log, so that the time the
# tasks ran is known apart from the scheduling. The job is watched every second: sbatch --wait asks ever
# more rarely and would add its own seconds to the wall time.
jobid="$(sbatch --parsable --array="1-$shards" --cpus-per-task=1 --job-name=brixel-sim \
  --output="$shard_dir/shard-%a.log" \
  --wrap="date +'start %s.%N'; '$brixel' sim --level all --bot '$bot' --runs $runs --seed $seed --jobs 1 \
    --shard \${SLURM_ARRAY_TASK_ID}/$shards --out '$shard_dir'/shard-\${SLURM_ARRAY_TASK_ID}.json >/dev/null; \
    status=\$?; date +\"end %s.%N \$status\"; exit \$status")"
jobid="${jobid%%;*}"
while [ -n "$(squeue -h -j "$jobid" -o %i 2>/dev/null)" ]; do sleep 1; done
files=()
for i in $(seq "$shards"); do
  if ! grep -q '^end [0-9.]* 0$' "$shard_dir/shard-$i.log" 2>/dev/null; then
    echo "cluster-sim.sh: shard $i of job $jobid did not finish; its log:" >&2
    cat "$shard_dir/shard-$i.log" >&2 || true
    exit 1
  fi
  files+=("$shard_dir/shard-$i.json")
done
"$brixel" sim merge "${files[@]}" --out "$shard_dir/merged.json" >/dev/null
cluster_time="$(seconds_since "$t0")"
tasks_time="$(cat "$shard_dir"/shard-*.log | awk '
  $1 == "start" && (first == "" || $2 < first) { first = $2 }
  $1 == "end" && $2 > last { last = $2 }
  END { printf "%.1f", last - first }')"

echo "one machine: ${single_time} s"
echo "Slurm: ${cluster_time} s from the submission to the merged figures; the tasks ran for ${tasks_time} s"
if cmp -s "$work/one-machine.json" "$shard_dir/merged.json"; then
  echo "the merged figures are byte for byte those of the one-machine run"
else
  echo "cluster-sim.sh: the merged figures differ from the one-machine run" >&2
  exit 1
fi
