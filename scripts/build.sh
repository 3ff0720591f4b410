#!/usr/bin/env bash
# Configures and builds the whole project into build/ (or $VESK_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VESK_BUILD_DIR:-$root/build}"
jobs="${VESK_JOBS:-$(nproc)}"
# Release leaves out the debug info, most of a build folder's size.
type="${VESK_BUILD_TYPE:-RelWithDebInfo}"
# VESK_WERROR=1 (CI) makes a compiler warning fail the build.
werror=OFF
[ "${VESK_WERROR:-0}" = 1 ] && werror=ON
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DCMAKE_COMPILE_WARNING_AS_ERROR="$werror" >/dev/null
fi
cmake --build "$build" --parallel "$jobs"
