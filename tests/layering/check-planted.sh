#!/usr/bin/env bash
# The layer check must report every planted wrong include, and nothing else.
# Usage: check-planted.sh <Qt header folder>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
report=$("$here/check-layers.sh" "$here/planted" "$1")
status=$?
if ! diff <(sort "$here/expected-violations.txt") <(grep -v 'break the layer rules' <<<"$report" | sort); then
  echo "the layer check reported other includes than the planted ones"
  exit 1
fi
[[ $status -eq 1 ]] || { echo "the layer check passed a tree with wrong includes"; exit 1; }
echo "the layer check caught every planted include"
