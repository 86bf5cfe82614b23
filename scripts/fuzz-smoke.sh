#!/usr/bin/env bash
# fuzz-smoke.sh <fuzz-build-dir>: runs every fuzz target briefly on its seed corpus.
# fuzz/<target>.options, when present, holds more libFuzzer flags for that target
# (a larger -max_len where the cost of long inputs matters, a longer run for a target
# whose every input draws whole windows); a flag there wins over the one here.
set -euo pipefail
dir=$1
here=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob
# Each target's corpus and log in one temporary folder, gone when the run ends.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for f in "$dir"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus=$work/$name
  mkdir "$corpus"
  [ -d "$here/fuzz/corpus/$name" ] && cp -r "$here/fuzz/corpus/$name/." "$corpus/"
  options=()
  [ -f "$here/fuzz/$name.options" ] && { read -ra options <"$here/fuzz/$name.options" || true; }
  echo "fuzzing $name ${options[*]}"
  "$f" -max_total_time=20 -rss_limit_mb=2048 "${options[@]}" "$corpus" >"$corpus.log" 2>&1 || { tail -50 "$corpus.log"; exit 1; }
done
