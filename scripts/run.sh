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
# The stand-in for the maker's web service, on a free loopback port that the developer build is
# pointed at (VESKAI_DEV_HOST); it ends with this script, which waits for the application.
script_pid=$$
port_file="$(mktemp)"
(
  "$build/bin/vesk_webservice" --port 0 --data "$root/standins/webservice/startdata.json" >"$port_file" &
  webservice_pid=$!
  tail --pid="$script_pid" -f /dev/null
  kill "$webservice_pid" 2>/dev/null || true
) &
# The start-up request goes out at once: wait until the service listens and names its port.
port=""
for _ in $(seq 50); do
  port="$(sed -n 's/^VESK_WEBSERVICE_PORT=//p' "$port_file")"
  [ -n "$port" ] && break
  sleep 0.1
done
rm -f "$port_file"
if [ -z "$port" ]; then
  echo "run.sh: the web service stand-in did not start" >&2
  exit 1
fi
export VESKAI_DEV_HOST="http://127.0.0.1:$port"
# Every run goes through the launcher (the install folder's VeskAI above bin/): it shows the splash
# and starts the main program as its child; the main program ends it once its window is up.
"$build/VeskAI" "$@" &
launcher_pid=$!
app_pid=""
while kill -0 "$launcher_pid" 2>/dev/null; do
  app_pid="$(pgrep -P "$launcher_pid" -x VeskApp || true)"
  [ -n "$app_pid" ] && break
  sleep 0.1
done
if [ -z "$app_pid" ]; then
  # The launcher ended without starting the program (its exit code says so).
  wait "$launcher_pid"
  exit $?
fi
tail --pid="$app_pid" -f /dev/null
wait "$launcher_pid" 2>/dev/null || true
