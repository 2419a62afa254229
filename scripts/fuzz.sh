#!/usr/bin/env bash
# Fuzzes the libFuzzer targets of fuzz/. Usage: scripts/fuzz.sh [SECONDS] [RUNS] [TARGET...]
#   SECONDS  time limit per target (default 20); RUNS  execution limit per target (default none,
#   -1); a target stops at whichever comes first. TARGET names (host_message, reply, ...) pick
#   targets; all by default. FUZZ_JOBS targets run at once (default 1; keep it at a few cores on
#   a shared machine).
# Builds with clang (everything instrumented) into build-fuzz/, starts each target from its seeds
# (fuzz/seeds/<name>/, the shipped tables for config_tables, fuzz/make_seeds.py for the binary
# ones) and its past crashes (fuzz/crashes/<name>/), and keeps the grown corpus in
# build-fuzz/corpus/. A crash stops that target, prints the fuzzer's report and writes the input
# to build-fuzz/findings/; once fixed, copy the input into fuzz/crashes/<name>/, where the
# ordinary test build replays it. Each target's last lines (executions, speed) go to
# build-fuzz/logs/<name>.log. Leak checks are off: the module keeps state across inputs (tables,
# singletons), which a per-input leak check would take for leaks and spend most of the time on.
# Example, a long run: FUZZ_JOBS=4 scripts/fuzz.sh 3600 10000000
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
runs=${2:--1}
shift 2 || shift $# || true
build=$root/build-fuzz
READINGMAP_EXTRA_PACKAGES="clang-14 libclang-rt-14-dev python3" "$root/scripts/setup.sh" "$build" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DREADINGMAP_FUZZ=ON -DREADINGMAP_TESTS=OFF -DREADINGMAP_BENCH=OFF >/dev/null
corpus=$build/corpus
mkdir -p "$corpus" "$build/findings" "$build/logs"
python3 "$root/fuzz/make_seeds.py" "$corpus"
for folder in "$root"/fuzz/seeds/*/ "$root"/fuzz/crashes/*/; do
  [ -d "$folder" ] || continue
  target=$(basename "$folder")_fuzz
  mkdir -p "$corpus/$target"
  cp "$folder"* "$corpus/$target/" 2>/dev/null || true
done
mkdir -p "$corpus/config_tables_fuzz"
cp "$root"/assets/StreamingAssets/Config/*.xml "$corpus/config_tables_fuzz/"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for fuzzer in "$build"/fuzz/*_fuzz; do targets+=("$(basename "$fuzzer" _fuzz)"); done
fi

run_target() {
  local name=$1_fuzz status=0
  mkdir -p "$corpus/$name"
  "$build/fuzz/$name" -max_total_time="$seconds" -runs="$runs" -max_len=65536 \
    -print_final_stats=1 -close_fd_mask=1 -detect_leaks=0 -artifact_prefix="$build/findings/$name-" \
    "$corpus/$name" >"$build/logs/$name.log" 2>&1 || status=$?
  echo "--- $name: exit $status"
  grep -E "^(stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)|Done [0-9]+ runs|ERROR:|SUMMARY:" \
    "$build/logs/$name.log" || true
  return $status
}

jobs=${FUZZ_JOBS:-1}
failed=0
running=0
for target in "${targets[@]}"; do
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
