# SPDX-License-Identifier: MIT
# Sourced by the benchmark scripts: a command's wall time in a folder, the
# median of numbers read one a line, and the table of two timings a command.

# seconds FOLDER COMMAND: runs the shell command COMMAND in FOLDER, its
# output dropped, and prints the seconds it took; a command that fails ends
# the script.
seconds() {
  local start=$EPOCHREALTIME
  (cd "$1" && eval "$2") >/dev/null || { echo "$0: failed: $2" >&2; exit 1; }
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN {printf "%.3f", b - a}'
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# ratio_table RESULTS FIRST SECOND COMMAND...: for every COMMAND (by its
# place, c), the medians of the lines "c first second" of the file RESULTS
# (seconds) under the headings FIRST and SECOND, and the median of second / first
# taken line by line, lowest to highest in brackets.
ratio_table() {
  local results=$1 first=$2 second=$3 c ratios
  shift 3
  local commands=("$@")
  printf '%9s %9s %22s  %s\n' "$first s" "$second s" "$second / $first" command
  for ((c = 0; c < ${#commands[@]}; c++)); do
    ratios=$(awk -v c="$c" '$1 == c {printf "%.3f\n", $3 / $2}' "$results")
    printf '%9s %9s %8.2f (%.2f-%.2f)  %s\n' \
      "$(awk -v c="$c" '$1 == c {print $2}' "$results" | median)" \
      "$(awk -v c="$c" '$1 == c {print $3}' "$results" | median)" \
      "$(median <<<"$ratios")" "$(sort -g <<<"$ratios" | head -1)" "$(sort -g <<<"$ratios" | tail -1)" "${commands[c]}"
  done
}
