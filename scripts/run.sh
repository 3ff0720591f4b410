#!/usr/bin/env bash
# Fresh machine to a running VeskAI: installs what is missing, builds, starts the application.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VESK_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
# The developer build prints diagnostics and does not relaunch through the launcher.
export KELB_ENV="${KELB_ENV:-dev}"
exec "$build/bin/VeskApp" "$@"
