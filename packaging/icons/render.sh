#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the fixed-size icons from the scalable one (needs rsvg-convert,
# Debian's librsvg2-bin). The PNGs are kept in the repository.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" velmo.svg -o "velmo-$size.png"
done
