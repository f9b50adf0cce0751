#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# compressed.sh ZOLT [ROUNDS] [FOLDER]
# The ten files of ZOLT_instance_I_5000 as plain text, with --zstd (level 3)
# and with --gzip (level 6), on every CPU: each round runs the three in turn,
# each into an empty FOLDER (/dev/shm/zolt-compressed by default, removed
# after each run), and the medians of the rounds are printed: wall time, CPU
# time, peak memory, bytes, and time and bytes against plain text.
set -euo pipefail
zolt=$(realpath "$1") rounds=${2:-5} folder=${3:-/dev/shm/zolt-compressed}
forms=(plain zstd gzip)
results=$(mktemp)
trap 'rm -rf "$folder" "$results"' EXIT
for ((r = 1; r <= rounds; r++)); do
  for form in "${forms[@]}"; do
    rm -rf "$folder" && mkdir -p "$folder"
    option=()
    [[ $form == plain ]] || option=("--$form")
    /usr/bin/time -o "$folder.time" -f "%e %U %S %M" "$zolt" generate -t I -n 5000 -q -o "$folder" "${option[@]}"
    read -r wall user sys rss <"$folder.time"
    bytes=$(cat "$folder"/* | wc -c)
    echo "$form $wall $(awk -v u="$user" -v s="$sys" 'BEGIN {print u + s}') $rss $bytes" >>"$results"
    echo "round $r: $form ${wall} s" >&2
  done
done
rm -f "$folder.time"
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
column_of() { awk -v f="$1" -v c="$2" '$1 == f {print $c}' "$results" | median; }
plain_wall=$(column_of plain 2) plain_bytes=$(column_of plain 5)
printf '%-6s %10s %10s %12s %14s %10s %10s\n' form "wall s" "CPU s" "peak KiB" bytes "time/text" "size/text"
for form in "${forms[@]}"; do
  wall=$(column_of "$form" 2) bytes=$(column_of "$form" 5)
  printf '%-6s %10s %10s %12s %14s %10.2f %10.3f\n' "$form" "$wall" "$(column_of "$form" 3)" \
    "$(column_of "$form" 4)" "$bytes" "$(awk -v a="$wall" -v b="$plain_wall" 'BEGIN {print a / b}')" \
    "$(awk -v a="$bytes" -v b="$plain_bytes" 'BEGIN {print a / b}')"
done
