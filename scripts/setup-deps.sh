#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Velmo needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  attr libattr1-dev
  python3 python3-aiosmtpd curl
  xvfb xdotool x11-apps x11-utils xdg-utils imagemagick libx11-dev libxdamage-dev libxtst-dev
  desktop-file-utils librsvg2-bin
  at-spi2-core python3-pyatspi dbus-user-session
  libssl-dev openssl libsecret-1-dev gnome-keyring libsecret-tools
  shellcheck clang-format
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
