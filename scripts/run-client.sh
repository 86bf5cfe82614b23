#!/usr/bin/env bash
# Installs what is missing, builds the client and starts it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/deps.sh"
bash "$here/scripts/build.sh" "$here/build" -DORV_TESTS=OFF -DORV_BENCH=OFF
if [ -x "$here/build/app/orvelant" ]; then
  exec "$here/build/app/orvelant"
fi
echo "Built. The client itself is not there yet: nothing to start."
