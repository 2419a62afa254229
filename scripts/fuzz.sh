#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (everything instrumented) and runs each for SECONDS
# (default 20) from the seeds in fuzz/. A finding stops it with the fuzzer's report and the
# crashing input written into build-fuzz/findings/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
build=$root/build-fuzz
READINGMAP_EXTRA_PACKAGES="clang-14 libclang-rt-14-dev python3" "$root/scripts/setup.sh" "$build" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DREADINGMAP_FUZZ=ON -DREADINGMAP_TESTS=OFF -DREADINGMAP_BENCH=OFF >/dev/null
corpus=$build/corpus
mkdir -p "$corpus" "$build/findings"
python3 "$root/fuzz/make_seeds.py" "$corpus"
for seeds in "$root"/fuzz/seeds/*/; do
  target=$(basename "$seeds")_fuzz
  mkdir -p "$corpus/$target"
  cp "$seeds"* "$corpus/$target/"
done
for fuzzer in "$build"/fuzz/*_fuzz; do
  name=$(basename "$fuzzer")
  mkdir -p "$corpus/$name"
  echo "--- $name for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$name-" "$corpus/$name" 2>&1 | tail -n 4
  test "${PIPESTATUS[0]}" -eq 0
done
