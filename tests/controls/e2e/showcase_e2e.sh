#!/usr/bin/env bash
# showcase_e2e.sh <app> <work dir>: opens the controls' showcase window with its menu
# on the SDL backend under the running X display, takes a screenshot of it and compares
# it with the headless picture of the same window. Exits 77 (skipped) without a display.
set -uo pipefail
app=$1
source "$(dirname "$0")/../../e2e/lib.sh"
e2e_begin "$2"

"$app" --snapshot "$work/expected.bmp" || fail "headless snapshot failed"

"$app" --run "$log" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
for _ in $(seq 150); do
  grep -q -e settled -e 'menu closed' "$log" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
grep -q settled "$log" || { cat "$log"; fail "the window and its menu never settled"; }
find_window OrvControls
# Taken once two shots in a row agree, the last redraw of the window and its menu done.
last=
for _ in $(seq 50); do
  import -window root -crop "600x330+$X+$Y" +repage "$work/screen.ppm" || fail "screenshot failed"
  now=$(md5sum < "$work/screen.ppm")
  [ "$now" = "$last" ] && break
  last=$now
done
[ "$now" = "$last" ] || fail "the screen never came to rest"
touch "$log.quit"
same_picture "$work/screen.ppm" "$work/expected.bmp" 16% 990 "the window"
ends_well
echo "ok"
