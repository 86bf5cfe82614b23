#!/usr/bin/env bash
# showcase_e2e.sh <app> <work dir>: opens the controls' showcase window with its menu
# on the SDL backend under the running X display, takes a screenshot of it and compares
# it with the headless picture of the same window. Exits 77 (skipped) without a display.
set -uo pipefail
app=$1
work=$2
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then echo "no X display: skipped"; exit 77; fi
for tool in xdotool import compare; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work"
log=$work/events.log

"$app" --snapshot "$work/expected.bmp" || { echo "headless snapshot failed"; exit 1; }

"$app" --run "$log" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
for _ in $(seq 150); do
  grep -q -e settled -e 'menu closed' "$log" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
grep -q settled "$log" || { echo "FAIL: the window and its menu never settled"; cat "$log"; exit 1; }
wid=$(timeout 10 xdotool search --sync --name '^OrvControls$' | head -1)
[ -n "$wid" ] || { echo "FAIL: no window named OrvControls"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"
sleep 0.3
import -window root -crop "600x330+$X+$Y" +repage "$work/screen.png" || { echo "FAIL: screenshot failed"; exit 1; }
touch "$log.quit"
diff=$(compare -metric AE -fuzz 16% "$work/screen.png" "$work/expected.bmp" "$work/diff.png" 2>&1 >/dev/null)
diff=${diff%%.*}
echo "differing pixels: $diff of $((600 * 330))"
[[ "$diff" =~ ^[0-9]+$ ]] || { echo "FAIL: compare said: $diff"; exit 1; }
[ "$diff" -le 990 ] || { echo "FAIL: the screen differs from the headless picture in $diff pixels"; exit 1; }
wait "$pid" || { echo "FAIL: the program ended with $?"; exit 1; }
echo "ok"
