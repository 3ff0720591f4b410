# shellcheck shell=bash
# Sourced by the measurement scripts: a scratch folder ($work) removed on exit together with every
# process listed in $pids, an Xvfb display of its own, and data, config and runtime folders of its
# own so that no one else's data is touched.
work="$(mktemp -d)"
pids=()
measure_cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap measure_cleanup EXIT

# Starts Xvfb with a screen of $1 (WIDTHxHEIGHT) and exports its DISPLAY; Xvfb picks a free number
# and writes it to the given descriptor.
start_own_display() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
}

use_own_folders() {
  mkdir -p "$work/appdata" "$work/config" "$work/home" "$work/run"
  chmod 700 "$work/run"
  export VESKAI_APPDATA="$work/appdata" XDG_CONFIG_HOME="$work/config" HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
  export XDG_DATA_HOME="$work/home/.local/share"
}

# The LD_LIBRARY_PATH setting for a copy of a build's program ($1) that keeps its shared libraries
# in ../lib beside its folder; empty for a program of the build itself.
copied_libs() {
  local libs
  libs="$(dirname "$1")/../lib"
  if [ -d "$libs" ]; then
    echo "LD_LIBRARY_PATH=$(cd "$libs" && pwd)"
  fi
}
