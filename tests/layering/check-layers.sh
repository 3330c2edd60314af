#!/usr/bin/env bash
# Checks the include lines of a source tree against the layer rules:
#   - nothing in kit/ includes app/;
#   - kit/core and kit/analysis include no Qt and nothing of the kit above them;
#   - the rest of kit/ and the model side of app/ use only the Qt modules
#     Core, Gui, Network and Concurrent, and the model side includes none of
#     app/platform/, app/views/, app/onboarding/, app/agents/ and app/settings/;
#   - only kit/core/json/JSONValue.cpp sees the JSON library under JSONValue.
# Prints one line per offending include and exits 1 when there is any.
# Usage: check-layers.sh <source root> <Qt header folder>
set -uo pipefail
root=$1
qt_headers=$2
cd "$root" || exit 2

# The Qt module of every class header ("QWidget" -> "QtWidgets").
declare -A module_of_class
for folder in "$qt_headers"/Qt*/; do
  module=${folder%/}; module=${module##*/}
  for path in "$folder"Q*; do
    module_of_class[${path##*/}]=$module
  done
done

# Sets `module` to the Qt module of an angle-bracket include ("QtWidgets",
# "QCoro"), or to nothing.
qt_module() {
  case $1 in
    QCoro/*) module=QCoro ;;
    Qt*/*) module=${1%%/*} ;;
    Q*) module=${module_of_class[$1]:-} ;;
    *) module= ;;
  esac
}

violations=0
report() {
  echo "$1: $2"
  violations=$((violations + 1))
}

check_file() {
  local file=$1 layer=$2 line header
  while IFS= read -r line; do
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      header=${BASH_REMATCH[1]}
      case $layer in
        core) [[ $header == kit/* && $header != kit/core/* ]] && report "$file" "the pure core includes $header" ;;
        analysis) [[ $header == kit/* && $header != kit/core/* && $header != kit/analysis/* ]] && report "$file" "analysis includes $header" ;;
        model) [[ $header =~ ^app/(platform|views|onboarding|agents|settings)/ ]] && report "$file" "the model includes $header" ;;
      esac
      [[ $layer =~ ^(core|analysis|kit)$ && $header == app/* ]] && report "$file" "kit includes $header"
    elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      header=${BASH_REMATCH[1]}
      [[ $header == nlohmann/* && $file != kit/core/json/JSONValue.cpp ]] &&
        report "$file" "<$header> belongs inside JSONValue.cpp alone"
      qt_module "$header"
      [[ -z $module ]] && continue
      case $layer in
        core|analysis) report "$file" "no Qt here, found <$header>" ;;
        kit|model)
          case $module in
            QtCore|QtGui|QtNetwork|QtConcurrent|QCoro) ;;
            *) report "$file" "<$header> is from $module, which only the platform and the views use" ;;
          esac ;;
      esac
    fi
  done < "$file"
}

layer_of() {
  case $1 in
    kit/core/*) echo core ;;
    kit/analysis/*) echo analysis ;;
    kit/*) echo kit ;;
    app/platform/*) echo platform ;;
    app/views/*|app/onboarding/*|app/agents/*|app/settings/*) echo views ;;
    app/main.cpp) echo root ;;
    app/*) echo model ;;
  esac
}

while IFS= read -r -d '' file; do
  file=${file#./}
  layer=$(layer_of "$file")
  [[ -n $layer ]] && check_file "$file" "$layer"
done < <(find ./kit ./app \( -name '*.cpp' -o -name '*.hpp' \) -print0 2>/dev/null)

if ((violations > 0)); then
  echo "$violations include(s) break the layer rules"
  exit 1
fi
echo "layers: every include keeps to its layer"
