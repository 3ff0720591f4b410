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
# The stand-in for the maker's web service, on the address the developer build asks (127.0.0.1:51030);
# it ends when the application (this shell's process after exec) does.
app_pid=$$
(
  "$build/bin/vesk_webservice" --port 51030 --data "$root/standins/webservice/startdata.json" &
  webservice_pid=$!
  tail --pid="$app_pid" -f /dev/null
  kill "$webservice_pid" 2>/dev/null || true
) &
# The start-up request goes out at once: wait until the service listens.
for _ in $(seq 50); do
  (exec 3<>/dev/tcp/127.0.0.1/51030) 2>/dev/null && break
  sleep 0.1
done
exec "$build/bin/VeskApp" "$@"
