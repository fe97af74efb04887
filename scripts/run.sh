#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# For people who only want to run Velmo: installs the Debian packages that
# building and running need (through sudo, the one step that needs root),
# then builds Velmo and starts it as you. Never builds or runs it as root.
# Arguments go to velmo, so `scripts/run.sh mailto:someone@example.org`
# opens a mail link.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ "$(id -u)" -eq 0 ]; then
  echo "$(basename "$0"): run this as your own user, not as root; it asks sudo only to install packages" >&2
  exit 1
fi
echo "Checking the Debian packages that building and running need" >&2
"$top/scripts/setup-deps.sh" run
"$top/scripts/build.sh" build -DVELMO_TESTS=OFF -DVELMO_BENCH=OFF
echo "Starting $top/build/bin/velmo" >&2
exec "$top/build/bin/velmo" "$@"
