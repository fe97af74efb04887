#!/usr/bin/env bash
# Sets up what is missing, builds Velmo and starts it. Arguments go to
# velmo, so `scripts/run.sh mailto:someone@example.org` opens a mail link.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup-deps.sh"
"$top/scripts/build.sh" build -DVELMO_TESTS=OFF -DVELMO_BENCH=OFF
exec "$top/build/bin/velmo" "$@"
