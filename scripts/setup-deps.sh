#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that Velmo needs. Safe to run again:
# apt-get skips what is already there.
#
#   scripts/setup-deps.sh        building, running, testing and packaging
#   scripts/setup-deps.sh run    building and running alone
#
# Not as root, it installs through sudo, and says so first.
set -euo pipefail

# To build Velmo and run it.
run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libpng-dev libfontconfig-dev
  libxcb1-dev  # the startup notification of a window brought forward on X11
  attr
  libcurl4-openssl-dev  # HTTPS to an OAuth2 token endpoint (its headers; loaded at first use)
  libdbus-1-dev  # desktop notifications (its headers; loaded at the first one)
  libenchant-2-dev  # spell checking (its headers; loaded when a checker is made)
  gettext  # msgfmt, which builds the catalogues of the translated texts
  qt6-translations-l10n  # Qt's own words (a text's context menu) in the desktop's language
)
# To test, benchmark, fuzz and package it as well.
test_packages=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  libattr1-dev
  python3 python3-aiosmtpd curl time
  xvfb xdotool x11-apps x11-utils xdg-utils imagemagick libx11-dev libxdamage-dev libxtst-dev
  openbox  # a window manager, for what only one does (minimise, activate, focus)
  desktop-file-utils librsvg2-bin appstream
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0 dbus-user-session
  fonts-noto-core fonts-noto-mono  # a desktop's fonts, taller than the fallback
  libssl-dev openssl libsecret-1-dev gnome-keyring libsecret-tools
  hunspell-en-us  # a dictionary for the spell checking tests
  hunspell-de-de  # a second dictionary
  shellcheck clang-format git
  dpkg-dev lintian
  heaptrack  # where the memory of a benchmark goes
  msmtp  # msmtpq, the outbox drain's reference
  stress-ng  # every processor busy, for the start-up benchmark under load
  qt6-gtk-platformtheme qt6-xdgdesktopportal-platformtheme  # the desktops' platform themes
  locales  # the locales that dates and translated texts are tested in
)

case "${1:-all}" in
  run) packages=("${run_packages[@]}") ;;
  all) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $(basename "$0") [run]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# The locales that dates and translated texts are tested in, made where
# missing (after `locales` is installed); never for a run-only setup.
test_locales=(de_DE.UTF-8 fr_FR.UTF-8 es_ES.UTF-8 pl_PL.UTF-8 ja_JP.UTF-8)
make_locales() {
  [ "${1:-all}" = all ] || return 0
  local name
  for name in "${test_locales[@]}"; do
    locale -a | grep -qix "${name/UTF-8/utf8}" && continue
    "${sudo_cmd[@]}" localedef -i "${name%%.*}" -f UTF-8 "$name"
  done
}

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
if [ ${#missing[@]} -eq 0 ]; then
  make_locales "${1:-all}"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "$(basename "$0"): these packages are missing and there is no sudo to install them:" >&2
    echo "  ${missing[*]}" >&2
    echo "Ask someone with root to run: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing with sudo (the only step that needs root): ${missing[*]}" >&2
  sudo_cmd=(sudo)
else
  echo "Installing: ${missing[*]}" >&2
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
make_locales "${1:-all}"
