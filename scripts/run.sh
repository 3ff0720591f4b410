#!/usr/bin/env bash
# Fresh machine to a running VeskAI: installs what is missing, builds, starts the application.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VESK_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
# The stand-in engine goes where the program looks first on a one-volume machine: the folder
# "service" in its data folder (VeskAI in the user's data home, or below VESKAI_APPDATA).
data_home="${VESKAI_APPDATA:-${XDG_DATA_HOME:-$HOME/.local/share}}"
bash "$root/standins/engine/install-engine.sh" "$build/bin" "$data_home/VeskAI/service"
# The developer build prints diagnostics and does not relaunch through the launcher.
export KELB_ENV="${KELB_ENV:-dev}"
exec "$build/bin/VeskApp" "$@"
