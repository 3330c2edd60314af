#!/usr/bin/env bash
# Each kernel variant's object (neural/kernels/<Variant>Kernels.cpp.o) may define
# only symbols that carry its own namespace (kernels_<variant>, which also
# names its copy of Eigen): any other definition, such as a standard-library
# template compiled with AVX-512, could be the one the linker keeps for the
# whole program. The exception-handling personality reference is the same in
# every object.
#
# Usage: check-kernel-symbols.sh "<objects separated by ;>"
#        check-kernel-symbols.sh --planted "<objects separated by ;>"
#   (the second makes sure the check fails an object of the rest of the library
#   passed off as a variant's)
set -uo pipefail

check() {
  local status=0 found=0 object variant strays
  for object in "$@"; do
    case $(basename "$object") in
      GenericKernels.cpp.o) variant=kernels_generic ;;
      Avx2Kernels.cpp.o) variant=kernels_avx2 ;;
      Avx512Kernels.cpp.o) variant=kernels_avx512 ;;
      *) continue ;;
    esac
    found=$((found + 1))
    strays=$(nm -g --defined-only "$object" | awk '{print $NF}' | grep -v -e "$variant" -e '^DW.ref.__gxx_personality_v0$')
    if [[ -n $strays ]]; then
      echo "$object defines symbols outside $variant:"
      c++filt <<<"$strays" | head -20
      status=1
    fi
  done
  [[ $found -gt 0 ]] || { echo "no kernel variant objects among the arguments"; return 1; }
  return $status
}

if [[ $1 == --planted ]]; then
  IFS=';' read -r -a objects <<<"$2"
  planted=$(mktemp -d)
  trap 'rm -rf "$planted"' EXIT
  for object in "${objects[@]}"; do
    [[ $(basename "$object") == *Kernels.cpp.o ]] && continue
    # grep reads to the end: an early exit would fail nm with SIGPIPE under pipefail.
    nm -g --defined-only "$object" | grep ' [TW] ' >/dev/null || continue
    cp "$object" "$planted/Avx2Kernels.cpp.o"
    break
  done
  if check "$planted/Avx2Kernels.cpp.o" >/dev/null; then
    echo "the check passed an object full of other symbols"
    exit 1
  fi
  echo "the check caught the planted object"
  exit 0
fi

IFS=';' read -r -a objects <<<"$1"
check "${objects[@]}" && echo "every kernel variant keeps to its own names"
