#!/usr/bin/env bash
# Installs the Debian packages the client and its tests need, when any is missing.
set -euo pipefail
# tintin++ is the side-by-side benchmark's peer.
pkgs=(g++ clang libclang-rt-14-dev cmake ninja-build pkg-config libgtest-dev libbenchmark-dev
      libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev libsodium-dev
      fonts-wine fonts-liberation2 fonts-dejavu-core
      xdg-utils
      xvfb xauth openbox xdotool x11-utils imagemagick
      fluxbox icewm xfwm4 jwm metacity matchbox-window-manager twm dbus-daemon
      tintin++)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
