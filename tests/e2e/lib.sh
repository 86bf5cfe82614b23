# Sourced by the end-to-end scripts. The script's own EXIT trap ends the program it
# started; fail only says why and exits.

# e2e_begin <work dir> [tool...]: exits 77 (skipped) without an X display or one of the
# X tools (xdotool, import, compare and any named), and starts a fresh work folder whose
# events log is $log.
e2e_begin() {
  work=$1; shift
  if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then echo "no X display: skipped"; exit 77; fi
  local tool
  for tool in xdotool import compare "$@"; do
    command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
  done
  rm -rf "$work" && mkdir -p "$work"
  log=$work/events.log
}

fail() { echo "FAIL: $*"; exit 1; }

# wait_for <pattern> [count]: polls $log until the pattern is there (count times), 10 s at
# most, and gives up at once when the program $pid has ended.
wait_for() {
  for _ in $(seq 100); do
    [ "$(grep -c -- "$1" "$log" 2>/dev/null || true)" -ge "${2:-1}" ] 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "never saw: $1"; cat "$log" 2>/dev/null
  return 1
}

# find_window <title>: the window whose whole title that is, as $wid and its place and
# size as $X $Y $WIDTH $HEIGHT.
find_window() {
  wid=$(timeout 10 xdotool search --sync --name "^$1\$" | head -1)
  [ -n "$wid" ] || fail "no window named $1"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
}

# has_keyboard <window id>: waits until that window has the keyboard (the X input
# focus), 10 s at most.
has_keyboard() {
  for _ in $(seq 100); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(($1))" ] && return 0
    sleep 0.1
  done
  echo "the keyboard stayed with $(xdotool getwindowfocus 2>/dev/null), not $1"
  return 1
}

# same_picture <screenshot> <expected> <fuzz> <most differing pixels> <label>: the two
# pictures differ, beyond the fuzz (antialiasing), in no more pixels than allowed; the
# difference is kept beside the screenshot.
same_picture() {
  local diff
  diff=$(compare -metric AE -fuzz "$3" "$1" "$2" "${1%.*}-diff.png" 2>&1 >/dev/null)
  diff=${diff%%.*}
  echo "$5: differing pixels: $diff (at most $4)"
  [[ "$diff" =~ ^[0-9]+$ ]] || fail "compare said: $diff"
  [ "$diff" -le "$4" ] || fail "$5: the screen differs from what was drawn in $diff pixels"
}

# ends_well: the program $pid ends by itself within 10 s, with exit 0.
ends_well() {
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end"
  wait "$pid" || fail "the program ended with $?"
}
