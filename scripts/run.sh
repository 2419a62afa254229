#!/usr/bin/env bash
# Builds and runs the module headless for a few seconds, then shows what it logged.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
"$root/scripts/setup.sh" "$build" >/dev/null
data=${READINGMAP_DATA_DIR:-$build/run-data}
rm -rf "$data/log"
"$build/app/readingmap" --headless --frames 120 --data-dir "$data" "$@"
echo "--- $data/log/Log.log"
cat "$data/log/Log.log"
