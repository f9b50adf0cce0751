#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check_page.sh PAGE options|programs ZOLT
# A manual page must render without a single warning, and name what the
# command it documents offers: every option and subcommand that ZOLT's
# --help lists (options), or every program that `ZOLT builds` lists
# (programs).
set -euo pipefail
page=$1 what=$2 zolt=$3

warnings=$(mktemp)
trap 'rm -f "$warnings"' EXIT
# Wide, unhyphenated and unjustified: every word stands whole on its line.
text=$(LC_ALL=C.UTF-8 MANWIDTH=1000 man --warnings --no-hyphenation --no-justification -l "$page" 2>"$warnings")
if [ -s "$warnings" ]; then
  echo "$page renders with warnings:" >&2
  cat "$warnings" >&2
  exit 1
fi

missing=0
expect() {
  if ! grep -qE -- "(^|[^[:alnum:]-])$1([^[:alnum:]-]|\$)" <<<"$text"; then
    echo "$page does not name $1 ($2)" >&2
    missing=1
  fi
}

case $what in
  options)
    subcommands=$("$zolt" --help | sed -n '/^Subcommands:/,/^$/s/^  \([a-z]\+\) .*/\1/p')
    [ -n "$subcommands" ] || { echo "no subcommands in $zolt --help" >&2; exit 1; }
    for sub in "" $subcommands; do
      [ -z "$sub" ] || expect "$sub" "zolt --help"
      # Option lines: "  -t,--type TEXT ...", "  --prefix TEXT ..." or, for a
      # flag that takes a value, "  --long{27} ...".
      for names in $("$zolt" $sub --help | sed -n 's/^  \(-[^ {]*\).*/\1/p'); do
        for option in ${names//,/ }; do expect "$option" "zolt $sub --help"; done
      done
    done
    ;;
  programs)
    programs=$("$zolt" builds --json | sed -n 's/.*"program": "\([^"]*\)".*/\1/p')
    [ -n "$programs" ] || { echo "no programs in $zolt builds --json" >&2; exit 1; }
    for program in $programs; do expect "$program" "zolt builds"; done
    ;;
  *)
    echo "usage: check_page.sh PAGE options|programs ZOLT" >&2
    exit 2
    ;;
esac
exit $missing
