#!/usr/bin/env bash
# fuzz-smoke.sh <fuzz-build-dir>: runs every fuzz target briefly on its seed corpus.
set -euo pipefail
dir=$1
here=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob
for f in "$dir"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus=$(mktemp -d)
  [ -d "$here/fuzz/corpus/$name" ] && cp -r "$here/fuzz/corpus/$name/." "$corpus/"
  echo "fuzzing $name"
  "$f" -max_total_time=20 -rss_limit_mb=2048 "$corpus" >"$corpus.log" 2>&1 || { tail -50 "$corpus.log"; exit 1; }
done
