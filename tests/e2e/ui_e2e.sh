#!/usr/bin/env bash
# ui_e2e.sh <app> <work dir>: opens the test form on the SDL backend under the running
# X display, types into its text box and clicks its label with xdotool, checks what the
# program saw, and compares a screenshot with the headless snapshot of the same form.
# Exits 77 (skipped) without a display or the X tools.
set -uo pipefail
app=$1
source "$(dirname "$0")/lib.sh"
e2e_begin "$2"

"$app" --snapshot "$work/expected.bmp" || fail "headless snapshot failed"

"$app" --run "$log" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
wait_for shown || fail "the window did not open"
find_window OrvE2E
[ "$WIDTH" = 320 ] && [ "$HEIGHT" = 160 ] || fail "window is ${WIDTH}x${HEIGHT}, not 320x160"

# Click into the text box, type, then click the label.
xdotool mousemove $((X + 110)) $((Y + 21)) click 1
has_keyboard "$wid" || fail "the window never took the keyboard"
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
same_picture "$work/screen.png" "$work/expected.bmp" 10% 512 "the form"

# F2 opens a drawn message box; Enter answers with its first button, Yes.
xdotool key F2
box=$(timeout 10 xdotool search --sync --name '^Conferma$' | head -1)
[ -n "$box" ] || fail "the message box did not open"
has_keyboard "$box" || fail "the message box never took the keyboard"
xdotool key Return
wait_for 'answer 6' || fail "the box did not answer Yes"
ends_well
grep -q closed "$log" || fail "the form did not close"
echo "ok"
