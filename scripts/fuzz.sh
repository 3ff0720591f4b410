#!/usr/bin/env bash
# Builds the fuzzing harnesses with clang, ASan and UBSan into build-fuzz/ (or $VESK_FUZZ_DIR)
# and runs each for the given time, a few at a time. Not part of the default build or tests.
# Each harness first runs its committed seeds and fuzz/regressions/<harness>/ once; a crash there fails.
#   scripts/fuzz.sh [seconds per harness] [harness ...]   (default: 300 s, every harness)
# VESK_FUZZ_PARALLEL harnesses run at once (default 3); each keeps its corpus and any crash
# input under build-fuzz/fuzz-runs/<harness>/, its log in build-fuzz/fuzz-runs/<harness>.log.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VESK_FUZZ_DIR:-$root/build-fuzz}"
seconds="${1:-300}"
shift || true
parallel="${VESK_FUZZ_PARALLEL:-3}"
jobs="${VESK_JOBS:-$(nproc)}"

# clang 16 (installed by install-deps.sh), not Debian's default 14: std::source_location needs a
# compiler builtin that came with 15.
"$root/scripts/install-deps.sh"

# Static libraries: each harness holds the instrumented code it runs, with the sanitizers' runtime.
# VESK_WERROR=1 (CI) makes a compiler warning fail this build as it fails the main one.
CC=clang-16 CXX=clang++-16 "$root/scripts/configure.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVESK_FUZZ=ON -DVESK_SHARED_LIBS=OFF
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for src in "$root"/fuzz/fuzz_*.cpp; do
    harnesses+=("$(basename "$src" .cpp)")
  done
fi
cmake --build "$build" --parallel "$jobs" --target "${harnesses[@]}"

out="$build/fuzz-runs"
seed="${VESK_FUZZ_SEED:-1}"
run_one() {
  local name="$1"
  local work="$out/$name"
  local bin="$build/fuzz/$name"
  # A finding of an earlier run must not stand in for this run's result.
  rm -rf "$work/crashes"
  mkdir -p "$work/corpus" "$work/crashes"
  # Leak checks stay off: Qt's process-wide objects are never freed.
  local env=(TMPDIR="$work" ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
  local limits=(-rss_limit_mb=2048 -max_len=65536 -timeout=20)

  # Every committed seed and every input that once failed runs once: a crash there always fails.
  local known=()
  for dir in "$root/fuzz/seeds/$name" "$root/fuzz/regressions/$name"; do
    [ -d "$dir" ] && [ -n "$(ls -A "$dir")" ] && known+=("$dir")
  done
  if [ ${#known[@]} -gt 0 ]; then
    local replay_rc=0
    env "${env[@]}" "$bin" "${limits[@]}" -runs=0 -artifact_prefix="$work/crashes/replay-" \
      "${known[@]}" >"$out/$name.replay.log" 2>&1 || replay_rc=$?
    if [ "$replay_rc" -ne 0 ]; then
      echo "$name: FAILED on a committed input (exit $replay_rc), see $out/$name.replay.log"
      grep -m3 -E 'ERROR:|runtime error|SUMMARY|Running: ' "$out/$name.replay.log" | sed "s/^/$name:   /"
      return 1
    fi
    for dir in "${known[@]}"; do
      cp -n "$dir"/* "$work/corpus/" 2>/dev/null || true
    done
  fi
  # A small WAV seed made here, so the WAV harness starts from a readable file.
  if [ "$name" = fuzz_wav ] && command -v ffmpeg >/dev/null && [ ! -f "$work/corpus/seed.wav" ]; then
    ffmpeg -nostdin -loglevel error -f lavfi -i "sine=frequency=440:duration=0.01" -ac 1 -ar 8000 "$work/corpus/seed.wav" || true
  fi

  local rc=0
  # VESK_FUZZ_ARGS adds libFuzzer options, e.g. "-fork=1 -ignore_crashes=1" to go on past a known finding.
  # shellcheck disable=SC2086
  env "${env[@]}" "$bin" "$work/corpus" -artifact_prefix="$work/crashes/" -max_total_time="$seconds" \
    -seed="$seed" "${limits[@]}" -print_final_stats=1 ${VESK_FUZZ_ARGS:-} >"$out/$name.log" 2>&1 || rc=$?
  local runs found
  runs="$(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$out/$name.log" | grep -o '[0-9]*$' || echo '?')"
  found="$(ls "$work/crashes" | wc -l)"
  echo "$name: ${seconds} s from seed ${seed}, ${runs} runs, exit ${rc}, ${found} finding(s) in $work/crashes"
  # VESK_FUZZ_FINDINGS_FAIL=0 (CI): what the timed random run finds is printed with its input, for
  # the next change to mend (and to add to fuzz/regressions/), and does not fail the run; a harness
  # that could not run still fails.
  # A run that began fuzzing (its seeds loaded) and then stopped found something, even where
  # libFuzzer could not save the input (an abort it does not catch).
  local began=0
  grep -q 'INITED' "$out/$name.log" && began=1
  if [ "$rc" -ne 0 ] && [ "$began" = 1 ] && [ "${VESK_FUZZ_FINDINGS_FAIL:-1}" = 0 ]; then
    echo "$name: FINDING (reported, not failed): $(ls "$work/crashes" | head -1)"
    grep -m3 -E 'ERROR:|runtime error|SUMMARY|Aborted|deadly' "$out/$name.log" | sed "s/^/$name:   /"
    tail -n 3 "$out/$name.log" | sed "s/^/$name:   /"
    return 0
  fi
  return "$rc"
}

status=0
running=0
for name in "${harnesses[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
