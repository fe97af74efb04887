#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every screenshot that the AppStream metadata names is a picture of docs/,
# of the width and height the metadata gives, and every picture of docs/
# is named there: what a software centre shows is what the checkout has.
#   screenshots-test.sh SOURCE-FOLDER
set -euo pipefail
top=$1
metainfo=$top/packaging/org.velmo.Velmo.metainfo.xml
fail() { echo "screenshots-test: $*" >&2; exit 1; }

named=0
while read -r width height url; do
  file=$top/docs/${url##*/}
  [ -f "$file" ] || fail "$url is not a picture of docs/"
  size=$(identify -format '%w %h' "$file")
  [ "$size" = "$width $height" ] || fail "${url##*/} is $size, the metadata says $width $height"
  named=$((named + 1))
done < <(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">\([^<]*\)</image>.*|\1 \2 \3|p' "$metainfo")
pictures=$(find "$top/docs" -name '*.png' | wc -l)
[ "$named" -eq "$pictures" ] || fail "the metadata names $named screenshots, docs/ holds $pictures"
[ "$named" -gt 0 ] || fail "no screenshot"
