# SPDX-License-Identifier: MIT
# Sourced by the benchmark scripts: a command's wall time in a folder, and
# the median of numbers read one a line.

# seconds FOLDER COMMAND: runs the shell command COMMAND in FOLDER, its
# output dropped, and prints the seconds it took; a command that fails ends
# the script.
seconds() {
  local start=$EPOCHREALTIME
  (cd "$1" && eval "$2") >/dev/null || { echo "$0: failed: $2" >&2; exit 1; }
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN {printf "%.3f", b - a}'
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
