#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Velmo's Debian package with CPack and checks it with lintian:
#
#   scripts/package.sh [BUILD-FOLDER]     (default build-package)
#
# The package, velmo_VERSION_ARCH.deb, is left in the build folder and its
# path printed last. Needs no root: install it afterwards with
#   sudo apt-get install ./build-package/velmo_VERSION_ARCH.deb
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build-package}
case "$dir" in /*) ;; *) dir="$top/$dir" ;; esac

# The package installs to /usr, which its desktop entries name.
"$top/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DVELMO_TESTS=OFF -DVELMO_BENCH=OFF
rm -f "$dir"/velmo_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/velmo_*.deb)
# Errors fail the build; warnings and notes are shown.
lintian --fail-on error --info "$deb"
echo "$deb"
