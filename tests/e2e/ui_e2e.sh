#!/usr/bin/env bash
# ui_e2e.sh <app> <work dir>: opens the test form on the SDL backend under the running
# X display, types into its text box and clicks its label with xdotool, checks what the
# program saw, and compares a screenshot with the headless snapshot of the same form.
# Exits 77 (skipped) without a display or the X tools.
set -uo pipefail
app=$1
work=$2
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then echo "no X display: skipped"; exit 77; fi
for tool in xdotool import compare; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work"
log=$work/events.log

# wait_for <pattern>: polls the program's log, at most 10 seconds.
wait_for() {
  for _ in $(seq 100); do
    grep -q -- "$1" "$log" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "never saw: $1"; cat "$log" 2>/dev/null
  return 1
}
fail() { echo "FAIL: $*"; kill "$pid" 2>/dev/null; exit 1; }

"$app" --snapshot "$work/expected.bmp" || { echo "headless snapshot failed"; exit 1; }

"$app" --run "$log" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
wait_for shown || fail "the window did not open"
wid=$(timeout 10 xdotool search --sync --name '^OrvE2E$' | head -1)
[ -n "$wid" ] || fail "no window named OrvE2E"
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 320 ] && [ "$HEIGHT" = 160 ] || fail "window is ${WIDTH}x${HEIGHT}, not 320x160"

# Click into the text box, type, then click the label.
xdotool mousemove $((X + 110)) $((Y + 21)) click 1
sleep 0.2
# The accented letter goes separately: xdotool maps a spare key code to it for the
# moment of the key, and the program sometimes reads the key after the mapping is
# gone and gets nothing (a known race of the tool, not of the program). So it is
# tried again, a few times, only while nothing arrived.
xdotool type --delay 100 'Ciao '
wait_for 'text Ciao $' || fail "the typed text did not reach the box"
for _ in 1 2 3 4 5; do
  grep -q '^press 232$' "$log" && break
  xdotool key --delay 100 egrave
  for _ in $(seq 15); do grep -q '^press 232$' "$log" && break; sleep 0.1; done
done
wait_for 'text Ciao è' || fail "the typed text did not reach the box"
xdotool mousemove $((X + 40)) $((Y + 58)) click 1
wait_for 'click lbl' || fail "the click on the label was not seen"
wait_for settled || fail "the program did not settle"

grep -q '^down 67 1$' "$log" || fail "no key-down for Shift+C"
grep -q '^press 67$' "$log" || fail "no key-press C"
grep -q '^press 232$' "$log" || fail "no key-press code 232 for è"

import -window root -crop "320x160+$X+$Y" +repage "$work/screen.png" || fail "screenshot failed"
# Pixels that differ by more than a little, allowing for text antialiasing.
diff=$(compare -metric AE -fuzz 10% "$work/screen.png" "$work/expected.bmp" "$work/diff.png" 2>&1 >/dev/null)
diff=${diff%%.*}
echo "differing pixels: $diff of $((320 * 160))"
[[ "$diff" =~ ^[0-9]+$ ]] || fail "compare said: $diff"
[ "$diff" -le 512 ] || fail "the screen differs from the headless snapshot in $diff pixels"

# F2 opens a drawn message box; Enter answers with its first button, Yes.
xdotool key F2
box=$(timeout 10 xdotool search --sync --name '^Conferma$' | head -1)
[ -n "$box" ] || fail "the message box did not open"
sleep 0.3
xdotool key Return
wait_for 'answer 6' || fail "the box did not answer Yes"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid"
rc=$?
[ "$rc" = 0 ] || fail "the program ended with $rc"
grep -q closed "$log" || fail "the form did not close"
echo "ok"
