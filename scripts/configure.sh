#!/usr/bin/env bash
# Configures a build folder: with the given CMake options when it is new, and on every call with
# the warning rule of VESK_WERROR (1, as CI has it: a compiler warning fails the build), so a
# reused folder follows the caller's choice as a new one does.
#   scripts/configure.sh <build folder> [cmake option ...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"
shift
werror=OFF
[ "${VESK_WERROR:-0}" = 1 ] && werror=ON
first=()
[ -f "$build/build.ninja" ] || first=(-G Ninja "$@")
cmake -S "$root" -B "$build" "${first[@]}" -DCMAKE_COMPILE_WARNING_AS_ERROR="$werror" >/dev/null
