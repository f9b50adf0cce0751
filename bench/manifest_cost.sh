#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# manifest_cost.sh [-r ROUNDS] [-d FOLDER] [-s] COMMAND...
# What --manifest costs a run: each round runs every COMMAND (a zolt
# generate command line that writes into the current folder, its program
# named by an absolute path, such as
# "$PWD/build/release/tools/zolt generate -t I -n 5000 -q") without and
# with --manifest, in FOLDER (/dev/shm/zolt-manifest by default, emptied
# before each run). The two take turns, the order swapping from round to
# round (5 rounds by default), and the medians are printed, with the time
# with the manifest over the time without taken within each round (lowest
# to highest in brackets). On a disk, -s runs sync(1) before each run, so
# that no run waits for the write-back of the one before. Run it under
# taskset to choose the CPUs.
set -euo pipefail
rounds=5 folder=/dev/shm/zolt-manifest sync=false
while getopts r:d:s opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    d) folder=$OPTARG ;;
    s) sync=true ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
(($# > 0)) || { echo "usage: $0 [-r ROUNDS] [-d FOLDER] [-s] COMMAND..." >&2; exit 2; }
commands=("$@")
results=$(mktemp)
trap 'rm -rf "$folder" "$results"' EXIT
. "$(dirname "$0")/timing.sh"
timed() {
  rm -rf "$folder" && mkdir -p "$folder"
  if $sync; then sync; fi
  seconds "$folder" "$1"
}
for ((r = 0; r < rounds; r++)); do
  for ((c = 0; c < ${#commands[@]}; c++)); do
    if ((r % 2 == 0)); then
      without=$(timed "${commands[c]}")
      with=$(timed "${commands[c]} --manifest")
    else
      with=$(timed "${commands[c]} --manifest")
      without=$(timed "${commands[c]}")
    fi
    echo "$c $without $with" >>"$results"
    echo "round $((r + 1)): ${commands[c]}: $without s, with --manifest $with s" >&2
  done
done
ratio_table "$results" without with "${commands[@]}"
