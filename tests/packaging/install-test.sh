#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build folder BUILD into a fresh prefix, as
# `cmake --install BUILD --prefix PREFIX` does for a user, and checks what
# desktops look for there: the programs, desktop entries that are valid
# and run the programs by their absolute installed path, the icons at
# every size, the manual pages and the AppStream metadata.
#   install-test.sh BUILD
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
  echo "install-test: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null
for program in velmo velmo-shelf velmo-people velmo-make-person; do
  [ -x "$prefix/bin/$program" ] || fail "no bin/$program"
  [ -f "$prefix/share/man/man1/$program.1.gz" ] || fail "no manual page for $program"
done
for entry in velmo velmo-shelf velmo-people; do
  file=$prefix/share/applications/$entry.desktop
  desktop-file-validate "$file" || fail "$entry.desktop is not valid"
  grep -qx "Exec=$prefix/bin/$entry\( %[uf]\)\?" "$file" || fail "$entry.desktop does not run $prefix/bin/$entry"
done
grep -qx "Exec=$prefix/bin/velmo mailto:" "$prefix/share/applications/velmo.desktop" ||
  fail "no New Message action running $prefix/bin/velmo"
for size in 16 22 24 32 48 64 128 256; do
  [ "$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x$size/apps/velmo.png")" = "${size}x$size" ] ||
    fail "no ${size}x$size icon"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/velmo.svg" ] || fail "no scalable icon"
appstreamcli validate --no-net "$prefix/share/metainfo/org.velmo.Velmo.metainfo.xml" >/dev/null ||
  fail "the installed metainfo is not valid"
echo "installed to a prefix as desktops expect"
