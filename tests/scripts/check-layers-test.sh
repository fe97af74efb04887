#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/check-layers.sh on a small tree laid out by the checkout's own
# platform/families.txt and programs.txt: each include that breaks the
# order fails the check and is named; includes down the order pass.
#   tests/scripts/check-layers-test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A tree with one file in each folder, every include allowed.
make_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/scripts"
  cp "$source_dir/scripts/check-layers.sh" "$work/tree/scripts/"
  mkdir -p "$work/tree/platform"
  cp "$source_dir/platform/families.txt" "$work/tree/platform/"
  cp "$source_dir/programs.txt" "$work/tree/"
  add platform/support/Low.h ''
  add platform/app/High.h '#include "platform/support/Low.h"'
  add common/Codes.h '#include "platform/app/High.h"'
  add delivery/Send.h '#include "common/Codes.h"'
  add compose/View.h '#include "delivery/Send.h"'
  add config/Window.h '#include "common/Codes.h"'
  add app/Main.cpp '#include "compose/View.h"
#include "config/Window.h"
#include "packaging/velmo_version.h"'
  add shelf/Shelf.cpp '#include "platform/app/High.h"'
  add people/Person.cpp '#include "platform/support/Low.h"'
}

# add FILE TEXT: writes FILE with TEXT in the tree.
add() {
  mkdir -p "$work/tree/$(dirname "$1")"
  printf '%s\n' "$2" >"$work/tree/$1"
}

# check WHAT EXPECT [FILE TEXT]: adds FILE to a fresh tree and runs the
# check; EXPECT is "pass" or the words its complaint must hold.
failures=0
check() {
  local what=$1 expect=$2
  make_tree
  [ $# -gt 2 ] && add "$3" "$4"
  git -C "$work/tree" init -q && git -C "$work/tree" add -A
  local status=0
  (cd "$work/tree" && scripts/check-layers.sh) 2>"$work/said" || status=$?
  if [ "$expect" = pass ]; then
    [ "$status" -eq 0 ] && return
    echo "FAIL $what: the check failed: $(cat "$work/said")"
  else
    [ "$status" -ne 0 ] && grep -qF "$expect" "$work/said" && return
    echo "FAIL $what: expected a failure naming '$expect', got status $status: $(cat "$work/said")"
  fi
  failures=$((failures + 1))
}

check "the tree as laid" pass
check "a program folder includes one below it" pass app/Extra.cpp '#include "delivery/Send.h"'
check "the floor includes the application" "common/Up.h includes app/" common/Up.h '#include "app/Main.h"'
check "delivery includes compose" "delivery/Up.h includes compose/" delivery/Up.h '#include "compose/View.h"'
check "compose includes config, on its layer" "compose/Side.h includes config/" compose/Side.h '#include "config/Window.h"'
check "the People editor includes the shelf" "people/P.cpp includes shelf/" people/P.cpp '#include "shelf/Shelf.h"'
check "the shelf includes Velmo's folder" "shelf/Other.cpp includes compose/" shelf/Other.cpp '#include "compose/View.h"'
check "a program includes the tests" "app/T.cpp includes tests/" app/T.cpp '#include "tests/support/X.h"'
check "a folder no file places" "extras/ holds sources but programs.txt" extras/E.cpp '#include "common/Codes.h"'
check "a family includes one above it" "platform/support/Up.h includes platform/app" \
  platform/support/Up.h '#include "platform/app/High.h"'
check "a family includes one on its layer" "platform/net/N.h includes platform/textencoding" \
  platform/net/N.h '#include "platform/textencoding/T.h"'
check "the platform includes a program" "platform/launch/L.h includes common/, outside the platform" \
  platform/launch/L.h '#include "common/Codes.h"'
check "a family no file places" "platform/extra/ holds sources" platform/extra/E.h ''
check "Qt outside the interface's peers" "compose/Q.cpp includes Qt" compose/Q.cpp '#include <QWidget>'

echo "check-layers: $failures failed"
[ "$failures" -eq 0 ]
