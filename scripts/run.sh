#!/usr/bin/env bash
# Fresh machine to a running VeskAI: installs what is missing, builds, starts the application.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VESK_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
# The stand-in engine goes where the program looks first on a one-volume machine: the folder
# "service" in its data folder (VeskAI in the user's data home, or below VESKAI_APPDATA).
# VESK_NO_ENGINE=1 leaves it out, to install it through the model download dialog instead.
data_home="${VESKAI_APPDATA:-${XDG_DATA_HOME:-$HOME/.local/share}}"
if [ "${VESK_NO_ENGINE:-0}" != 1 ]; then
  bash "$root/standins/engine/install-engine.sh" "$build/bin" "$data_home/VeskAI/service"
fi
# The developer build prints diagnostics and does not relaunch through the launcher.
export KELB_ENV="${KELB_ENV:-dev}"
# The stand-ins for the maker's web service and for the model hub, each on a free loopback port
# that the developer build is pointed at (VESKAI_DEV_HOST, VESKAI_DEV_HUB); they end with this
# script, which waits for the application. The hub is slowed so a download can be watched and
# stopped.
script_pid=$$
# Starts a stand-in that prints "<NAME>_PORT=<port>" once it listens, and prints the port.
start_standin() {
  local name="$1"
  shift
  local port_file
  port_file="$(mktemp)"
  # Its own output goes elsewhere, so the caller's $(...) does not wait for it.
  (
    "$@" >"$port_file" &
    standin_pid=$!
    tail --pid="$script_pid" -f /dev/null
    kill "$standin_pid" 2>/dev/null || true
  ) >/dev/null 2>&1 &
  local port=""
  for _ in $(seq 50); do
    port="$(sed -n "s/^${name}_PORT=//p" "$port_file")"
    [ -n "$port" ] && break
    sleep 0.1
  done
  rm -f "$port_file"
  [ -n "$port" ] || echo "run.sh: the stand-in $name did not start" >&2
  echo "$port"
}
port="$(start_standin VESK_WEBSERVICE "$build/bin/vesk_webservice" --port 0 \
  --data "$root/standins/webservice/startdata.json" --packlist "$build/hub/packlist.json")"
hub_port="$(start_standin VESK_HUB "$build/bin/vesk_hub" --port 0 --root "$build/hub/files" --rate 2097152)"
[ -n "$port" ] && [ -n "$hub_port" ] || exit 1
export VESKAI_DEV_HOST="http://127.0.0.1:$port"
export VESKAI_DEV_HUB="http://127.0.0.1:$hub_port"
# The developer build's local language model ("本地离线模型"): the stand-in server, whose
# script answers every text with "（本地模型译）" and the text. Settings llama_server_path/llama_model_path win.
export VESKAI_DEV_LLAMA_SERVER="$build/bin/vesk_llamaserver"
export VESKAI_DEV_LLAMA_MODEL="$root/standins/llamaserver/model.json"
# No NVIDIA card here: a stand-in query tool reports an 8 GB card, so the steps that need one (the
# video workbench's dubbing) can be tried on the stand-in engine. VESK_NO_GPU=1 leaves it out.
if [ "${VESK_NO_GPU:-0}" != 1 ]; then
  export PATH="$root/standins/gpu:$PATH"
fi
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
