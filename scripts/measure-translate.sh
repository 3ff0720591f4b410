#!/usr/bin/env bash
# Measures how busy a translation run keeps the user-interface thread on the video workbench: the
# real page and its real player on a generated video (ffmpeg test pattern with a tone, five
# minutes), a draft of 290 rows, the rows streamed by the tests' chat stand-in on a free loopback
# port. Each run prints the main thread's CPU time over the run's wall time; the runs go
# interleaved, with the video paused and playing, on an Xvfb display of their own.
# Usage: measure-translate.sh [runs] [label=path/to/vesk_translateprobe ...]
#   runs: runs per probe and mode (default 3). Without a label the worktree's build is measured as
#   "now". A copy of a build's probe (to compare with an earlier state) may keep its shared
#   libraries in ../lib beside its bench/ folder; they are then loaded in place of the build's.
# Environment: VESK_BUILD_DIR (default build), VESK_PROBE_ROWS (default 290),
#   VESK_PROBE_DELAY_MS (pause between streamed pieces, default 1: a run of about eight seconds).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VESK_BUILD_DIR:-$root/build}"
runs="${1:-3}"
shift || true
rows="${VESK_PROBE_ROWS:-290}"
delay="${VESK_PROBE_DELAY_MS:-1}"
if [ $# -eq 0 ]; then
  set -- "now=$build/bench/vesk_translateprobe"
fi
for pair in "$@"; do
  [ -x "${pair#*=}" ] || { echo "no probe at ${pair#*=} (scripts/build.sh builds it)" >&2; exit 1; }
done

# shellcheck source=scripts/measure-session.sh
. "$root/scripts/measure-session.sh"

ffmpeg -v error -f lavfi -i testsrc=size=1280x720:rate=30:duration=300 -f lavfi -i sine=frequency=440:duration=300 \
  -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "$work/clip.mp4"
ffmpeg -v error -i "$work/clip.mp4" -vn -ac 1 -ar 16000 "$work/clip.wav"

start_own_display 1366x768
use_own_folders
unset QT_QPA_PLATFORM KELB_ENV

probe() {
  local libs
  libs="$(copied_libs "$1")"
  env ${libs:+"$libs"} "$1" "$work/clip.mp4" "$work/clip.wav" "$rows" "$2" "$delay" 2>>"$work/errors"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in $(seq "$runs"); do
  for mode in paused playing; do
    for pair in "$@"; do
      line="$(probe "${pair#*=}" "$mode")" || { echo "run $i of ${pair%%=*} ($mode) failed: $line" >&2; tail -n 5 "$work/errors" >&2; continue; }
      echo "${pair%%=*} $line" | tee -a "$work/results"
    done
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

# Median busy share per probe and mode, with its range, the median wall and CPU times, and the
# median share of the page idling before the run (with the video playing, the picture's own).
awk '
  function median(list, n,   s, i, j, t) {
    for (i = 1; i <= n; i++) s[i] = list[i]
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (s[j] < s[i]) { t = s[i]; s[i] = s[j]; s[j] = t }
    lo = s[1]; hi = s[n]
    return n % 2 ? s[(n + 1) / 2] : (s[n / 2] + s[n / 2 + 1]) / 2
  }
  {
    key = $1 " " substr($2, 6)
    if (!(key in count)) order[++keys] = key
    n = ++count[key]
    for (f = 3; f <= NF; f++) {
      split($f, kv, "=")
      if (kv[1] == "busy") { sub("%", "", kv[2]); busy[key, n] = kv[2] }
      if (kv[1] == "wall_ms") wall[key, n] = kv[2]
      if (kv[1] == "ui_cpu_ms") cpu[key, n] = kv[2]
      if (kv[1] == "idle_busy") { sub("%", "", kv[2]); idle[key, n] = kv[2] }
    }
  }
  END {
    printf "%-20s %5s %22s %14s %14s %12s\n", "probe mode", "runs", "UI busy % (range)", "wall ms", "UI CPU ms", "idle busy %"
    for (k = 1; k <= keys; k++) {
      key = order[k]; n = count[key]
      for (i = 1; i <= n; i++) { a[i] = busy[key, i]; b[i] = wall[key, i]; c[i] = cpu[key, i]; d[i] = idle[key, i] }
      bm = median(a, n); blo = lo; bhi = hi
      idles = ((key, 1) in idle) ? sprintf("%12.1f", median(d, n)) : sprintf("%12s", "-")
      printf "%-20s %5d %8.1f (%5.1f-%5.1f) %14.0f %14.0f %s\n", key, n, bm, blo, bhi, median(b, n), median(c, n), idles
    }
  }' "$work/results"
