#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# completion_test.sh COMPLETION ZOLT
# Completes command lines the way bash does (COMP_WORDS, COMP_CWORD, then
# the completion function) and compares what is offered with a table; and
# checks that every option and subcommand that ZOLT's --help lists is
# offered, so that the completion cannot fall behind the command.
set -uo pipefail
completion=$(realpath "$1") zolt=$(realpath "$2")
# shellcheck source=/dev/null
source "$completion"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
mkdir out runs
touch QORI1_3000.txt QORII10_5000.txt QORI2_3000.txt.gz notes.md QORI1_30.npy runs/QORI3_3000.txt

# What bash offers at the end of the line: words split on blanks, with "="
# a word of its own as COMP_WORDBREAKS makes it; a trailing blank starts an
# empty word.
offered() {
  local line=$1
  local spaced=${line//=/ = }
  read -r -a COMP_WORDS <<<"$spaced"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _zolt
  printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' '
}

failures=0
check() {
  local got
  got=$(offered "$1")
  if [[ $got != "$2" ]]; then
    echo "'$1': offered '$got', expected '$2'" >&2
    failures=$((failures + 1))
  fi
}

check "zolt " "builds generate help manifest score stats verify"
check "zolt ge" "generate"
check "zolt -" "--help --version -V -h"
check "zolt generate --t" "--to-terminal --type"
check "zolt generate -t " "I II"
check "zolt generate --type II" "II"
check "zolt generate --type=" "I II"
check "zolt generate --type=I" "I II"
check "zolt generate -t I -n 3000 --rep" "--replace"
check "zolt generate -t I -n 3000 --re" "--replace --resume"
check "zolt generate -t I -n " ""
check "zolt generate --part " ""
check "zolt generate --pa" "--part"
check "zolt generate --zstd --le" "--level"
check "zolt generate --gzip --level " ""
check "zolt generate -o " "- out runs"
check "zolt generate -o -" "-"
check "zolt generate -o r" "runs"
check "zolt generate " ""
check "zolt verify " "QORI1_3000.txt QORI2_3000.txt.gz QORII10_5000.txt out runs"
check "zolt verify QORII" "QORII10_5000.txt"
check "zolt verify runs/" "runs/QORI3_3000.txt"
check "zolt verify -s 7 Q" "QORI1_3000.txt QORI2_3000.txt.gz QORII10_5000.txt"
check "zolt verify -t " "I II"
check "zolt verify --pre" "--prefix"
check "zolt builds -" "--help --json -h"
check "zolt stats " "QORI1_3000.txt QORI2_3000.txt.gz QORII10_5000.txt out runs"
check "zolt stats -t " "I II"
check "zolt stats --j" "--jobs --json"
check "zolt score -t " "I II"
check "zolt score --c" "--claim"
check "zolt help " "builds generate help manifest score stats verify"
check "zolt help gen" "generate"
check "zolt help generate " ""

# Everything --help lists is offered.
covered() {
  local line=$1 word=$2
  grep -qxF -- "$word" <<<"$(offered "$line" | tr ' ' '\n')" ||
    { echo "'$line' does not offer $word, which $3 lists" >&2; failures=$((failures + 1)); }
}
subcommands=$("$zolt" --help | sed -n '/^Subcommands:/,/^$/s/^  \([a-z]\+\) .*/\1/p')
[[ -n $subcommands ]] || { echo "no subcommands in $zolt --help" >&2; exit 1; }
for sub in "" $subcommands; do
  [[ -z $sub ]] || covered "zolt " "$sub" "zolt --help"
  # A flag that takes a value shows its default: "  --long{27} ...".
  for names in $("$zolt" $sub --help | sed -n 's/^  \(-[^ {]*\).*/\1/p'); do
    for option in ${names//,/ }; do covered "zolt $sub -" "$option" "zolt $sub --help"; done
  done
done

# And in an interactive bash on a pseudo-terminal, as a user types it: two
# tab presses complete the subcommand and the option.
typed=$(
  {
    sleep 0.5
    printf 'source %q\n' "$completion"
    sleep 0.3
    printf 'zolt gen\t--ty\t'
    sleep 0.5
    printf '\025exit\n'
  } | timeout 20 script -qec "env -i TERM=dumb PS1='$ ' bash --norc --noprofile -i" /dev/null
)
if [[ $typed != *"zolt generate --type "* ]]; then
  echo "interactive bash did not complete 'zolt gen<TAB>--ty<TAB>':" >&2
  printf '%s\n' "$typed" | cat -v >&2
  failures=$((failures + 1))
fi

exit $((failures > 0))
