#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the plain build
# (with the end-to-end tests under Xvfb), the sanitizer build, and a short fuzz run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/deps.sh"

bash "$here/scripts/build.sh" "$here/build-test"
source "$here/scripts/xvfb.sh"
start_xvfb
(cd "$here/build-test" && ctest --output-on-failure -j"$(nproc)")

bash "$here/scripts/build.sh" "$here/build-asan" -DORV_SANITIZE=ON -DORV_BENCH=OFF
(cd "$here/build-asan" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -LE e2e -j"$(nproc)")
# The sanitizer client started as a player would and closed cleanly exits 0.
(cd "$here/build-asan" && ctest --output-on-failure -L clean_exit)

CC=clang CXX=clang++ bash "$here/scripts/build.sh" "$here/build-fuzz" -DORV_FUZZ=ON -DORV_TESTS=OFF -DORV_BENCH=OFF
bash "$here/scripts/fuzz-smoke.sh" "$here/build-fuzz"
echo "All tests passed."
