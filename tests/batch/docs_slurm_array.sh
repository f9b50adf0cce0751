#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Slurm job array of docs/command.md run as printed, at a small size
# (600 points in 4 parts, where the page makes 100,000 in 64), on a
# single-node Slurm started here: Debian's slurmctld and slurmd and a munged
# of its own (the node claims 16 CPUs, so that the four tasks of 4 CPUs run
# at once on any machine), bound to 127.0.0.1, every state and log in a temporary folder,
# stopped by their PIDs at the end. The joined parts are the instance made
# at once; submitted again after a part is lost, the array makes that part
# alone and every task ends with 0.
# Usage: docs_slurm_array.sh ZOLT DOCS_COMMAND_MD
set -euo pipefail
zolt=$(realpath "$1")
doc=$(realpath "$2")
fail() {
  echo "docs_slurm_array: $*" >&2
  for log in "$tmp"/*.log; do [ -f "$log" ] && { echo "== $log" >&2; tail -n 20 "$log" >&2; }; done
  exit 1
}
for daemon in slurmctld slurmd munged mungekey sbatch sinfo; do
  command -v "$daemon" >/dev/null || PATH=$PATH:/usr/sbin
  command -v "$daemon" >/dev/null || { echo "docs_slurm_array: $daemon is missing (scripts/setup installs slurm-wlm and munge)" >&2; exit 1; }
done
[ "$(id -u)" -eq 0 ] || { echo "docs_slurm_array: the daemons need root; skipped" >&2; exit 77; }

tmp=$(mktemp -d)
chmod 700 "$tmp"
pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap stop EXIT

# Free ports on the loopback address for the two daemons.
read -r ctld_port slurmd_port < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*(x.getsockname()[1] for x in s))')

mungekey --create --keyfile="$tmp/munge.key" >/dev/null
chmod 600 "$tmp/munge.key"
munged --foreground --force --key-file="$tmp/munge.key" --socket="$tmp/munge.sock" \
  --pid-file="$tmp/munged.pid" --log-file="$tmp/munged.log" --seed-file="$tmp/munge.seed" >/dev/null 2>&1 &
pids+=($!)

mkdir "$tmp/state" "$tmp/spool" "$tmp/work"
cat >"$tmp/slurm.conf" <<CONF
ClusterName=zolttest
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
AuthType=auth/munge
AuthInfo=socket=$tmp/munge.sock
CredType=cred/munge
StateSaveLocation=$tmp/state
SlurmdSpoolDir=$tmp/spool
SlurmctldPidFile=$tmp/slurmctld.pid
SlurmdPidFile=$tmp/slurmd.pid
SlurmctldLogFile=$tmp/slurmctld.log
SlurmdLogFile=$tmp/slurmd.log
ProctrackType=proctrack/pgid
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
SlurmdParameters=config_overrides
MpiDefault=none
ReturnToService=2
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
NodeName=localhost NodeAddr=127.0.0.1 CPUs=16 State=UNKNOWN
PartitionName=test Nodes=localhost Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$tmp/slurm.conf
for _ in $(seq 100); do [ -S "$tmp/munge.sock" ] && break; sleep 0.1; done
slurmctld -D -i >>"$tmp/slurmctld.log" 2>&1 &
pids+=($!)
slurmd -D -N localhost >>"$tmp/slurmd.log" 2>&1 &
pids+=($!)
for _ in $(seq 300); do
  [ "$(sinfo -h -o %t 2>/dev/null)" = idle ] && break
  sleep 0.1
done
[ "$(sinfo -h -o %t 2>/dev/null)" = idle ] || fail "the node did not come up: $(sinfo 2>&1)"

# The page's job script and the lines that follow it, with small sizes.
small() { sed -e 's/100000/600/g' -e 's/64/4/g'; }
block() {
  awk -v first="$1" '/^```sh$/ { inside = 1; lines = ""; next }
       /^```$/ { if (inside && index(lines, first) == 1) { printf "%s", lines; exit } inside = 0; next }
       inside { lines = lines $0 "\n" }' "$doc"
}
script=$(block "#!/bin/bash" | small)
after=$(block "sbatch --wait make-part.sh" | small)
[ -n "$script" ] && [ -n "$after" ] || fail "$doc has no job script and no lines that submit it"
case $script$after in *100000* | *64*) fail "the sizes were not all made small" ;; esac
mkdir "$tmp/bin"
ln -s "$zolt" "$tmp/bin/zolt"
export PATH=$tmp/bin:$PATH
cd "$tmp/work"
printf '%s\n' "$script" >make-part.sh
out=$(bash -euo pipefail -c "$after" 2>&1) || fail "the lines after the script failed: $out"
[ "$(printf '%s\n' "$out" | tail -n 1)" = "QORI1_600-s7.txt: ok (1 copy)" ] || fail "zolt verify said: $out"
"$zolt" generate -t I -n 600 -s 7 -i 1 -o - -q | cmp - QORI1_600-s7.txt || fail "the joined parts are not the instance"

# A part lost: the array submitted again makes it alone, every task ends with 0.
rm parts/QORI1_600-s7.txt.part-3-of-4
touch -d '1 hour ago' parts/*
sbatch --wait make-part.sh >/dev/null || fail "the array submitted again failed"
[ "$(find parts -newer make-part.sh -name '*.part-*' | wc -l)" -eq 1 ] || fail "more than the lost part was written"
cat parts/QORI1_600-s7.txt.part-*-of-4 | cmp - QORI1_600-s7.txt || fail "the parts made again are not the instance"
echo "docs_slurm_array: the job array makes the instance, and makes a lost part again"
