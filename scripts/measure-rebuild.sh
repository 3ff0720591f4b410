#!/usr/bin/env bash
# Measures the rebuild after a common header is touched: brings the build up to date, touches the
# header, rebuilds with a fixed number of jobs and reports the wall time and what ran.
# Usage: measure-rebuild.sh [header, default kit/theme.h] [jobs, default 6] [runs, default 3]
# Environment: VESK_BUILD_DIR (default build). A touch changes no content, so with ccache every
# compile is a cache hit and the time is that of the rest: moc steps, links.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VESK_BUILD_DIR:-$root/build}"
header="${1:-kit/theme.h}"
jobs="${2:-6}"
runs="${3:-3}"
[ -f "$root/$header" ] || { echo "no such header: $header" >&2; exit 1; }
[ -f "$build/build.ninja" ] || { echo "configure and build first (scripts/build.sh)" >&2; exit 1; }

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
ninja -C "$build" >/dev/null
for run in $(seq "$runs"); do
  touch "$root/$header"
  start=$EPOCHREALTIME
  ninja -C "$build" -j "$jobs" >"$log"
  end=$EPOCHREALTIME
  printf 'run %d: %.1f s at %d jobs; %d compiles, %d links, %d moc steps; load %s\n' "$run" \
    "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" "$jobs" \
    "$(grep -c 'Building CXX' "$log" || true)" "$(grep -c 'Linking' "$log" || true)" \
    "$(grep -c 'Automatic MOC' "$log" || true)" "$(cut -d' ' -f1 /proc/loadavg)"
done
