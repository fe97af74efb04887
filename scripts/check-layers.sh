#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails, naming each such include, when a platform family includes a family
# after it in platform/families.txt or anything outside the platform; when
# a program folder includes a folder after it in programs.txt, another
# program's folder or a folder that is neither a program's, the platform
# nor packaging/; or when Qt is included outside platform/interface/qt,
# tests/support and bench/.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each folder's layer (the line of its file) and group (the paragraph, one
# a program; the families are one group).
declare -A layer group

# read_layers FILE: one layer a line, lowest first, folders of a layer
# separated by blanks; a blank line starts the next group; lines that do
# not begin with a letter name no folder.
read_layers() {
  local line folder number=0 paragraph=0
  while IFS= read -r line; do
    number=$((number + 1))
    if [ -z "$line" ]; then
      paragraph=$((paragraph + 1))
      continue
    fi
    case "$line" in [a-z]*) ;; *) continue ;; esac
    for folder in $line; do
      layer[$1/$folder]=$number
      group[$1/$folder]=$paragraph
    done
  done <"$2"
}
read_layers platform platform/families.txt
read_layers program programs.txt

bad=0
# below WHERE FOLDER INCLUDED: true when INCLUDED is FOLDER or in its group
# on a layer before it.
below() {
  local folder=$1/$2 included=$1/$3
  [ "$2" = "$3" ] && return 0
  [ -n "${layer[$folder]:-}" ] && [ -n "${layer[$included]:-}" ] &&
    [ "${group[$folder]}" = "${group[$included]}" ] && [ "${layer[$included]}" -lt "${layer[$folder]}" ]
}

# The platform: families include only the platform, and only below them.
while IFS=: read -r file _ text; do
  family=${file#platform/}; family=${family%%/*}
  included=${text#*\"}; included=${included%%/*}
  if [ "$included" != platform ]; then
    echo "$file includes $included/, outside the platform" >&2
    bad=1
    continue
  fi
  included=${text#*\"platform/}; included=${included%%/*}
  if ! below platform "$family" "$included"; then
    echo "$file includes platform/$included, which is not below platform/$family" >&2
    bad=1
  fi
done < <(git ls-files -- 'platform/*.h' 'platform/*.cpp' | xargs grep -Hn '#include "')

# The programs: the platform, packaging/ (the generated version header)
# and the folders below their own in their program. Every other folder of
# sources but the tests and benchmarks is a program's, so programs.txt
# places it.
for folder in $(git ls-files -- '*/*.h' '*/*.cpp' | cut -d/ -f1 | sort -u); do
  case "$folder" in platform | tests | bench | packaging) continue ;; esac
  if [ -z "${layer[program/$folder]:-}" ]; then
    echo "$folder/ holds sources but programs.txt does not place it" >&2
    bad=1
    continue
  fi
  while IFS=: read -r file _ text; do
    included=${text#*\"}; included=${included%%/*}
    case "$included" in platform | packaging) continue ;; esac
    if ! below program "$folder" "$included"; then
      echo "$file includes $included/, which is not below $folder/ in its program" >&2
      bad=1
    fi
  done < <(git ls-files -- "$folder/*.h" "$folder/*.cpp" | xargs grep -Hn '#include "' || true)
done

while IFS= read -r file; do
  case "$file" in platform/interface/qt/* | tests/support/* | bench/*) continue ;; esac
  echo "$file includes Qt" >&2
  bad=1
done < <(git ls-files -- '*.h' '*.cpp' | xargs grep -l '#include <Q' || true)

# A family that families.txt does not place is in no order at all.
for family in $(git ls-files -- 'platform/*/*.h' 'platform/*/*.cpp' | cut -d/ -f2 | sort -u); do
  if [ -z "${layer[platform/$family]:-}" ]; then
    echo "platform/$family/ holds sources but platform/families.txt does not place it" >&2
    bad=1
  fi
done
exit "$bad"
