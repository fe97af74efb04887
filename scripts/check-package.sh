#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a built package into a throw-away root with dpkg, checks that
# its programs, desktop entries and icons are where desktops find them,
# starts velmo from there on a private X server and ends it, then removes
# the package and checks that nothing of it is left. Needs no root.
#
#   scripts/check-package.sh build-package/velmo_VERSION_ARCH.deb
set -euo pipefail
deb=$(realpath "$1")
root=$(mktemp -d)
home=
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null; fi
  rm -rf "$root" "$home"
}
trap cleanup EXIT

fail() {
  echo "check-package: $*" >&2
  exit 1
}

mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The root holds no other package, so its dependencies are taken as met.
dpkg --root="$root" --force-not-root --force-depends --log=/dev/null -i "$deb" >/dev/null 2>&1 ||
  fail "dpkg could not install $deb"

for program in velmo velmo-shelf velmo-people velmo-make-person; do
  [ -x "$root/usr/bin/$program" ] || fail "no /usr/bin/$program"
done
for entry in velmo velmo-shelf velmo-people; do
  file=$root/usr/share/applications/$entry.desktop
  desktop-file-validate "$file" || fail "$entry.desktop is not valid"
  grep -q "^Exec=/usr/bin/$entry" "$file" || fail "$entry.desktop does not run /usr/bin/$entry"
done
for size in 16 22 24 32 48 64 128 256; do
  [ -f "$root/usr/share/icons/hicolor/${size}x$size/apps/velmo.png" ] || fail "no ${size}x$size icon"
done
[ -f "$root/usr/share/icons/hicolor/scalable/apps/velmo.svg" ] || fail "no scalable icon"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.velmo.Velmo.metainfo.xml" >/dev/null ||
  fail "the metainfo is not valid"

# Run it: the installed velmo on a private display, in a home of its own,
# until its window is mapped.
home=$(mktemp -d)
mkdir -m 700 "$home/run"
# Xvfb picks a free display and writes its number once it takes clients.
Xvfb -displayfd 3 -nolisten tcp 3>"$home/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$home/display" ] && break
  sleep 0.1
done
[ -s "$home/display" ] || fail "Xvfb did not start"
display=:$(cat "$home/display")
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run DISPLAY=$display "$root/usr/bin/velmo" &
velmo=$!
if ! DISPLAY=$display timeout 30 xdotool search --sync --onlyvisible --pid "$velmo" --name '^Velmo$' >/dev/null; then
  kill "$velmo" 2>/dev/null
  fail "the installed velmo showed no window"
fi
kill -TERM "$velmo"
wait "$velmo" || fail "velmo did not end cleanly on SIGTERM"

dpkg --root="$root" --force-not-root --log=/dev/null -r velmo >/dev/null 2>&1 || fail "dpkg could not remove velmo"
left=$(find "$root" -path "$root/var" -prune -o -not -type d -print | head -5)
[ -z "$left" ] || fail "left after removal: $left"
echo "installed, ran and removed cleanly: $(basename "$deb")"
