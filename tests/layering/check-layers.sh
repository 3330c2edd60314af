#!/usr/bin/env bash
# Checks the includes and CMake link lists of a source tree against the layer
# table (see layers.txt and check-layers.awk), in one pass of awk.
# Usage: check-layers.sh <layer table> <source root> <Qt header folder>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
table=$(realpath "$1")
root=$2
qt_headers=$3
cd "$root" || exit 2
mapfile -d '' files < <(find kit app tools \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.inl' \
  -o -name CMakeLists.txt \) -print0 2>/dev/null | LC_ALL=C sort -z)
awk -v table_file="$table" -f "$here/check-layers.awk" "$table" - "${files[@]}" \
  < <(find "$qt_headers"/Qt*/ -mindepth 1 -maxdepth 1 ! -type d)
