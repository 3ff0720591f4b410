#!/usr/bin/env bash
# Configures a build folder: with the given CMake options when it is new, and on every call where
# VESK_WERROR is set with its warning rule (1, as CI has it: a compiler warning fails the build;
# 0: warnings only), so a reused folder follows the caller's choice as a new one does. Unset, a
# reused folder keeps its rule (a new one warns only), so a plain run does not rebuild the tree.
#   scripts/configure.sh <build folder> [cmake option ...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"
shift
rule=()
case "${VESK_WERROR-}" in
  1) rule=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON) ;;
  "") [ -f "$build/build.ninja" ] || rule=(-DCMAKE_COMPILE_WARNING_AS_ERROR=OFF) ;;
  *) rule=(-DCMAKE_COMPILE_WARNING_AS_ERROR=OFF) ;;
esac
first=()
[ -f "$build/build.ninja" ] || first=(-G Ninja "$@")
cmake -S "$root" -B "$build" "${first[@]}" "${rule[@]}" >/dev/null
