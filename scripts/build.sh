#!/usr/bin/env bash
# Configures and builds the whole project into build/ (or $VESK_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VESK_BUILD_DIR:-$root/build}"
jobs="${VESK_JOBS:-$(nproc)}"
# Release leaves out the debug info, most of a build folder's size.
type="${VESK_BUILD_TYPE:-RelWithDebInfo}"
# VESK_WERROR=1 (CI) makes a compiler warning fail the build, in a reused folder too; 0 turns
# that off; unset, a reused folder keeps its rule.
"$root/scripts/configure.sh" "$build" -DCMAKE_BUILD_TYPE="$type"
cmake --build "$build" --parallel "$jobs"
