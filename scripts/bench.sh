#!/usr/bin/env bash
# Runs every benchmark of a build (build/bench/bench_*). With --brief each runs once, shortly, as
# CI does: a benchmark that fails (its work did not happen) or crashes fails the run. Further
# arguments go to every Google Benchmark program (--benchmark_filter=..., --benchmark_repetitions=...).
# Environment: VESK_BUILD_DIR (default build).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VESK_BUILD_DIR:-$root/build}"
brief=0
if [ "${1:-}" = --brief ]; then
  brief=1
  shift
fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
failed=()
ran=0
for program in "$build"/bench/bench_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  name="$(basename "$program")"
  args=("$@")
  if [ "$name" = bench_export ]; then
    # Not a Google Benchmark program: its first argument is the generated video's length.
    args=()
    [ "$brief" = 1 ] && args=(12)
  elif [ "$brief" = 1 ]; then
    # One iteration of each (more where a benchmark sets its own count).
    args=(--benchmark_min_time=0.000001 "${args[@]}")
  fi
  echo "== $name ${args[*]}"
  ran=$((ran + 1))
  "$program" "${args[@]}" || failed+=("$name")
done
[ "$ran" -gt 0 ] || { echo "no benchmark programs in $build/bench (is libbenchmark-dev installed?)" >&2; exit 1; }
if [ "${#failed[@]}" -gt 0 ]; then
  echo "BENCHMARKS FAILED: ${failed[*]}" >&2
  exit 1
fi
