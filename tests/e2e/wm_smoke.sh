#!/usr/bin/env bash
# wm_smoke.sh <window manager|none> <test program> <work dir> [args]: runs the program (the
# client's smoke test) on a display of its own under that window manager, or under none
# (ORV_NO_WM=1 then tells the program). Exits 77 (skipped) when Xvfb, the window manager
# or the X tools are missing.
set -uo pipefail
wm=$1
test=$2
work=$3
tools=(Xvfb xdpyinfo xprop xdotool xwininfo import compare)
[ "$wm" = none ] || tools+=("$wm")
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work/home"
# The server picks a free display itself: these runs may go side by side.
# -noreset: a server that resets when its last client leaves (the readiness probe) refuses
# the window manager that connects just then.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
wmpid=
trap 'kill $wmpid $xvfb 2>/dev/null || true' EXIT
# A loaded machine can take many seconds to start a server: wait for it, and say so when
# it never comes, rather than start the window manager on no display.
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
served=
for _ in $(seq 300); do xdpyinfo >/dev/null 2>&1 && { served=1; break; }; sleep 0.1; done
[ -n "$served" ] || { echo "Xvfb on $DISPLAY does not answer"; exit 1; }
if [ "$wm" = none ]; then ORV_NO_WM=1 "$test" "${@:4}"; exit; fi
# Each with its default setup, its own files in a fresh home.
case $wm in
  openbox) args=(--sm-disable) ;;
  xfwm4) args=(--compositor=off) ;;
  *) args=() ;;
esac
# A session bus of its own: without one a desktop's window manager waits for it.
bus=()
command -v dbus-run-session >/dev/null && bus=(dbus-run-session --)
# Debian's fluxbox style sets a wallpaper through fbsetbg, which on this display fails and
# says so in an xmessage window: mapped whenever the helper gets to it (on a loaded machine
# after the client's window), it takes the keyboard as any new window does.
if [ "$wm" = fluxbox ]; then
  mkdir -p "$work/home/.fluxbox"
  echo 'background: none' >"$work/home/.fluxbox/overlay"
fi
HOME=$work/home "${bus[@]}" "$wm" "${args[@]}" >"$work/wm.log" 2>&1 &
wmpid=$!
# Up once it says so; one that follows no desktop conventions at all once it has made
# its first window.
ready() {
  case $wm in
    twm) xwininfo -root -children 2>/dev/null | grep -q '^ *[1-9][0-9]* child' ;;
    *) xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id #" ;;
  esac
}
up=
for _ in $(seq 150); do
  ready && { up=1; break; }
  sleep 0.1
done
[ -n "$up" ] || { echo "$wm did not start"; cat "$work/wm.log"; exit 1; }
ORV_WM=$wm "$test" "${@:4}"
