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

# Debian's hardening flags, as its own packages are built with: fortified
# functions, stack protection, full RELRO with immediate binding, PIE.
# CMake reads no CPPFLAGS, so they go with the compilers' flags.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
hardening=(
  "-DCMAKE_C_FLAGS=$CPPFLAGS $CFLAGS" "-DCMAKE_CXX_FLAGS=$CPPFLAGS $CXXFLAGS"
  "-DCMAKE_EXE_LINKER_FLAGS=$LDFLAGS" "-DCMAKE_SHARED_LINKER_FLAGS=$LDFLAGS" "-DCMAKE_MODULE_LINKER_FLAGS=$LDFLAGS"
)
# The package installs to /usr, which its desktop entries name.
"$top/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DVELMO_TESTS=OFF -DVELMO_BENCH=OFF \
  "${hardening[@]}"
rm -f "$dir"/velmo_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/velmo_*.deb)
# Errors and warnings fail the build; notes and pedantic tags are shown.
lintian --pedantic --fail-on error,warning --info "$deb"
echo "$deb"
