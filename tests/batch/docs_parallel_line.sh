#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The GNU parallel example of docs/command.md run as printed, at a small
# size (600 points in 8 parts, where the page makes 100,000 in 64): the
# parts join into one compressed file, zolt verify finds it whole, and it
# decompresses to the bytes of the instance made at once.
# Usage: docs_parallel_line.sh ZOLT DOCS_COMMAND_MD
set -euo pipefail
zolt=$(realpath "$1")
doc=$2
fail() {
  echo "docs_parallel_line: $*" >&2
  exit 1
}
command -v parallel >/dev/null || fail "GNU parallel is missing (scripts/setup installs it)"
# The shell block of the page whose first line runs parallel.
block=$(awk '/^```sh$/ { inside = 1; lines = ""; next }
             /^```$/ { if (inside && lines ~ /^parallel /) { printf "%s", lines; exit } inside = 0; next }
             inside { lines = lines $0 "\n" }' "$doc")
[ -n "$block" ] || fail "$doc has no shell block that starts with parallel"
small=$(printf '%s\n' "$block" | sed -e 's/100000/600/g' -e 's/64/8/g' -e 's/-j 16 /-j 4 /')
case $small in
  *100000* | *64*) fail "the block's sizes were not all made small: $small" ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$zolt" "$work/bin/zolt"
cd "$work"
out=$(PATH="$work/bin:$PATH" bash -euo pipefail -c "$small" </dev/null) || fail "the block failed: $small"
[ "$out" = "QORI1_600-s7.txt.zst: ok (1 copy)" ] || fail "zolt verify said: $out"
[ "$(find parts -name 'QORI1_600-s7.txt.zst.part-*-of-8' | wc -l)" -eq 8 ] || fail "not 8 parts: $(ls parts)"
"$zolt" generate -t I -n 600 -s 7 -i 1 -o - -q >whole.txt
zstd -qdc QORI1_600-s7.txt.zst | cmp - whole.txt || fail "the joined parts are not the instance's bytes"
echo "docs_parallel_line: the parallel example makes the instance"
