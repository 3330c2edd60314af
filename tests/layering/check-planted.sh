#!/usr/bin/env bash
# The layer check must report every planted wrong include and link (and the
# exception that no longer matches), nothing else, and refuse a broken table.
# Usage: check-planted.sh <Qt header folder>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
failed=0

report=$("$here/check-layers.sh" "$here/layers.txt" "$here/planted" "$1")
status=$?
if ! diff <(LC_ALL=C sort "$here/expected-violations.txt") <(grep -v 'offence(s) against' <<<"$report" | LC_ALL=C sort); then
  echo "the layer check reported other offences than the planted ones"
  failed=1
fi
[[ $status -eq 1 ]] || { echo "the layer check passed a tree with wrong includes (status $status)"; failed=1; }

report=$("$here/check-layers.sh" "$here/broken-layers.txt" "$here/planted" "$1")
status=$?
if ! diff "$here/expected-table-faults.txt" <(echo "$report"); then
  echo "the layer check reported other faults of the broken table"
  failed=1
fi
[[ $status -eq 2 ]] || { echo "the layer check accepted a broken table (status $status)"; failed=1; }

((failed == 0)) && echo "the layer check caught every planted include, link and table fault"
exit $failed
