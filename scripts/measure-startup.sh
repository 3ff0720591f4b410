#!/usr/bin/env bash
# Measures the start of VeskApp against a bare main window: the time from starting the program to
# its window being mapped, and the resident memory after it has idled. Runs on its own Xvfb
# display against the web-service stand-in, with a data folder of its own that has the stand-in
# engine installed; a first, uncounted start of each program takes the first-start work away.
# Usage: measure-startup.sh [runs] [label=path/to/VeskApp ...]
#   runs: starts per program (default 9); the programs run interleaved.
#   Without a label the worktree's build/bin/VeskApp is measured as "app", and as "floor" the bare
#   window with the program's libraries and one line of Chinese (bench/vesk_floorwindow). A copy
#   of a build's program (to compare with an earlier state) may keep its shared libraries in
#   ../lib beside its bin/ folder; they are then loaded in place of the build's.
# Environment: VESK_BUILD_DIR (default build), VESK_IDLE_SECONDS (default 4).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VESK_BUILD_DIR:-$root/build}"
runs="${1:-9}"
shift || true
idle="${VESK_IDLE_SECONDS:-4}"
watch="$build/bench/vesk_startwatch"
bare="$build/bench/vesk_barewindow"
[ -x "$watch" ] && [ -x "$bare" ] || { echo "build the bench programs first (scripts/build.sh)" >&2; exit 1; }

labels=(bare)
programs=("$bare")
if [ $# -eq 0 ]; then
  set -- "app=$build/bin/VeskApp" "floor=$build/bench/vesk_floorwindow"
fi
timed=""
for pair in "$@"; do
  labels+=("${pair%%=*}")
  programs+=("${pair#*=}")
  # Only the program itself waits its 200 ms before showing the window.
  [ "$(basename "${pair#*=}")" = VeskApp ] && timed="$timed ${pair%%=*}"
done

# shellcheck source=scripts/measure-session.sh
. "$root/scripts/measure-session.sh"
start_own_display 1600x1000

"$build/bin/vesk_webservice" --port 0 --data "$root/standins/webservice/startdata.json" \
  --packlist "$build/hub/packlist.json" >"$work/webservice" 2>/dev/null &
pids+=($!)
port=""
for _ in $(seq 100); do
  port="$(sed -n 's/^VESK_WEBSERVICE_PORT=//p' "$work/webservice")"
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "the web-service stand-in did not start" >&2; exit 1; }

use_own_folders
bash "$root/standins/engine/install-engine.sh" "$build/bin" "$work/appdata/VeskAI/service" >/dev/null
export KELB_ENV=dev VESKAI_DEV_HOST="http://127.0.0.1:$port"
export PATH="$root/standins/gpu:$PATH"
unset QT_QPA_PLATFORM

measure() {
  local libs
  libs="$(copied_libs "$2")"
  "$watch" "$1" ${libs:+"$libs"} "$2" 2>>"$work/errors"
}

for program in "${programs[@]}"; do
  measure 1 "$program" >/dev/null || { echo "no window from $program:" >&2; cat "$work/errors" >&2; exit 1; }
done
for i in $(seq "$runs"); do
  for n in "${!programs[@]}"; do
    line="$(measure "$idle" "${programs[$n]}")" || { echo "run $i of ${labels[$n]} failed" >&2; continue; }
    echo "${labels[$n]} $line" >>"$work/results"
  done
done

# Median and spread per program; the app's time is also given without the start sequence's fixed
# 200 ms wait before it shows the window, and as a multiple of the bare window's median.
awk -v runs="$runs" -v timed="$timed" '
  function median(list, n,   sorted, i, j, t) {
    for (i = 1; i <= n; i++) sorted[i] = list[i]
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (sorted[j] < sorted[i]) { t = sorted[i]; sorted[i] = sorted[j]; sorted[j] = t }
    lo = sorted[1]; hi = sorted[n]
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
  }
  {
    split($2, m, "="); split($3, r, "=")
    label = $1
    if (!(label in count)) order[++labels] = label
    count[label]++
    ms[label, count[label]] = m[2]; rss[label, count[label]] = r[2] / 1024
  }
  END {
    printf "%-10s %5s %26s %26s %22s\n", "program", "runs", "start to mapped ms (range)", "idle RSS MiB (range)", "(minus 200 ms) / bare"
    for (k = 1; k <= labels; k++) {
      label = order[k]; n = count[label]
      for (i = 1; i <= n; i++) { a[i] = ms[label, i]; b[i] = rss[label, i] }
      tm = median(a, n); tlo = lo; thi = hi
      rm = median(b, n); rlo = lo; rhi = hi
      if (label == "bare") bare = tm
      wait = index(" " timed " ", " " label " ") ? 200 : 0
      ratio = (label == "bare" || bare == 0) ? "" : sprintf("%.1f ms, %.2fx", tm - wait, (tm - wait) / bare)
      printf "%-10s %5d %10.1f (%6.1f-%6.1f) %10.1f (%5.1f-%5.1f) %22s\n", label, n, tm, tlo, thi, rm, rlo, rhi, ratio
    }
  }' "$work/results"
