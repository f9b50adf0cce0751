#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# second_run.sh [-r ROUNDS] [-d FOLDER] COMMAND...
# What an append of a second copy costs: each round runs every COMMAND (a
# shell command that writes instance files into the current folder, its
# program named by an absolute path, such as
# "$PWD/build/release/tools/zolt generate -t I -n 5000 -q" or
# $PWD/build/release/generator/ZOLT_instance_I_5000) twice in FOLDER
# (/dev/shm/zolt-second by default, emptied before each command): onto no
# files, then onto the files of the first run, which it checks whole while
# it appends its copy. The commands take turns, the order rotating from round
# to round (5 rounds by default), and the medians are printed, with the
# second run's time over the first's taken within each round (lowest to
# highest in brackets). Run it under taskset to choose the CPUs.
set -euo pipefail
rounds=5 folder=/dev/shm/zolt-second
while getopts r:d: opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    d) folder=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
(($# > 0)) || { echo "usage: $0 [-r ROUNDS] [-d FOLDER] COMMAND..." >&2; exit 2; }
commands=("$@")
results=$(mktemp)
trap 'rm -rf "$folder" "$results"' EXIT
. "$(dirname "$0")/timing.sh"
for ((r = 0; r < rounds; r++)); do
  for ((k = 0; k < ${#commands[@]}; k++)); do
    c=$(((k + r) % ${#commands[@]}))
    rm -rf "$folder" && mkdir -p "$folder"
    first=$(seconds "$folder" "${commands[c]}")
    second=$(seconds "$folder" "${commands[c]}")
    echo "$c $first $second" >>"$results"
    echo "round $((r + 1)): ${commands[c]}: $first s, then $second s" >&2
  done
done
ratio_table "$results" empty second "${commands[@]}"
