#!/usr/bin/env bash
# menu_e2e.sh <app> <work dir>: clicks a head of the showcase window's menu bar under
# the running X display, checks that the drop-down is on the screen under it, that it
# follows the pointer and delivers the clicked row, and that a click elsewhere closes it
# delivering nothing. Exits 77 (skipped) without a display or the X tools.
set -uo pipefail
app=$1
source "$(dirname "$0")/lib.sh"
e2e_begin "$2"
# field <start> <n>: the n-th word of the last log line with that start.
field() { grep -- "^$1" "$log" | tail -1 | cut -d' ' -f"$2"; }
# menu_has_keyboard: waits until the drop-down last logged has the keyboard, the window
# manager's last step after the click, 10 s at most.
menu_has_keyboard() {
  local left top focus
  read -r _ left top _ < <(grep '^menu [0-9]' "$log" | tail -1)
  for _ in $(seq 100); do
    focus=$(xdotool getwindowfocus 2>/dev/null) &&
      [ "$(xdotool getwindowgeometry "$focus" 2>/dev/null | sed -n 's/^ *Position: \([0-9-]*,[0-9-]*\).*/\1/p')" = "$left,$top" ] &&
      return 0
    sleep 0.1
  done
  echo "the keyboard stayed with $(xdotool getwindowfocus 2>/dev/null), not the drop-down at $left,$top"
  return 1
}

"$app" "$log" &
pid=$!
# Asked to end, given 3 s to do so by itself.
trap 'touch "$log.quit"; for _ in $(seq 30); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done; kill $pid 2>/dev/null || true' EXIT
wait_for '^shown' || fail "the window did not open"
find_window OrvControls
hx=$((X + $(field shown 2))); hy=$((Y + $(field shown 3)))

# The head opens the drop-down, and it stays open.
xdotool mousemove "$hx" "$hy"; xdotool click 1
wait_for '^menu [0-9]' || fail "the head opened no menu"
# Whatever the window manager does once the drop-down is up (the keyboard handed over)
# must not close it.
menu_has_keyboard || fail "the drop-down never took the keyboard"
grep -q '^menu closed' "$log" && fail "the menu closed by itself"
read -r _ ml mt mr mb < <(grep '^menu [0-9]' "$log" | tail -1)
[ "$mt" -ge "$hy" ] && [ "$ml" -le "$hx" ] && [ "$mr" -gt "$hx" ] || fail "the menu is not under its head"
import -window root -crop "$((mr - ml))x$((mb - mt))+$ml+$mt" +repage "$work/menu.png" || fail "screenshot failed"
same_picture "$work/menu.png" "$log.menu.bmp" 10% $(((mr - ml) * (mb - mt) / 20)) menu

# Rows follow the pointer; a click on the second row delivers it and closes the menu.
xdotool mousemove "$(field 'row 0' 3)" "$(field 'row 0' 4)"
wait_for '^hover 0' || fail "the first row did not light up"
xdotool mousemove "$(field 'row 1' 3)" "$(field 'row 1' 4)"
wait_for '^hover 1' || fail "the second row did not light up"
xdotool click 1
wait_for '^click 2 mnuNote$' || fail "the chosen row did not arrive"
wait_for '^menu closed' || fail "the menu stayed open after the choice"

# Opened again, a click elsewhere closes it and chooses nothing.
xdotool mousemove "$hx" "$hy"; xdotool click 1
wait_for '^menu [0-9]' 2 || fail "the head did not open the menu again"
menu_has_keyboard || fail "the drop-down opened again never took the keyboard"
xdotool mousemove $((X + 400)) $((Y + 300)); xdotool click 1
wait_for '^menu closed' 2 || fail "a click elsewhere did not close the menu"
# A row's click is logged in the turn that closes the menu, ahead of "menu closed".
[ "$(grep -c '^click [0-9]* mnu' "$log")" = 1 ] || fail "a click elsewhere chose a row"
kill -0 "$pid" 2>/dev/null || fail "the program ended early"
touch "$log.quit"
ends_well
echo "ok"
