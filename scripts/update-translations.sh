#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The catalogues of the texts a user reads (po/, GNU gettext).
#   scripts/update-translations.sh          extracts every marked text of the
#       sources (T, TN and N_; the desktop entries; AppStream) into
#       po/velmo.pot and merges it into each language of po/LINGUAS
#   scripts/update-translations.sh --check  rewrites nothing; fails when
#       po/velmo.pot is not what the sources give, or when a catalogue
#       lacks a text, holds a fuzzy or untranslated one, or is not valid
# To add a language: put its code in po/LINGUAS, run
# `msginit -i po/velmo.pot -l CODE -o po/CODE.po --no-translator`,
# translate every message, and run this script.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

check=false
case "${1:-}" in
  "") ;;
  --check) check=true ;;
  *) echo "usage: scripts/update-translations.sh [--check]" >&2; exit 2 ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The program's sources; the tests and benchmarks show the user nothing.
git ls-files -- '*.cpp' '*.h' ':!:tests/*' ':!:bench/*' >"$work/sources"
xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=T --keyword=TN:1,2 --keyword=N_ \
  --add-comments=TRANSLATORS: --sort-output --no-location --package-name=Velmo --package-version=0.9.0 \
  --copyright-holder="The Velmo developers" --msgid-bugs-address=https://velmo.example.org/ \
  --files-from="$work/sources" -o "$work/code.pot"
xgettext --language=Desktop --omit-header --sort-output --no-location -o "$work/desktop.pot" packaging/*.desktop.in
xgettext --omit-header --sort-output --no-location -o "$work/metainfo.pot" \
  packaging/org.velmo.Velmo.metainfo.xml
msgcat --use-first --sort-output --no-location "$work/code.pot" "$work/desktop.pot" "$work/metainfo.pot" -o "$work/velmo.pot"

# Two templates are the same when they differ only in the date they were made.
same_template() { diff -q <(grep -v '^"POT-Creation-Date:' "$1") <(grep -v '^"POT-Creation-Date:' "$2") >/dev/null; }

failed=0
template=po/velmo.pot
if $check; then
  template=$work/velmo.pot
  if ! same_template "$work/velmo.pot" po/velmo.pot; then
    echo "po/velmo.pot is not what the sources give: run scripts/update-translations.sh" >&2
    failed=1
  fi
elif ! [ -e po/velmo.pot ] || ! same_template "$work/velmo.pot" po/velmo.pot; then
  cp "$work/velmo.pot" po/velmo.pot
fi

while read -r lang; do
  [ -n "$lang" ] || continue
  po=po/$lang.po
  if ! [ -e "$po" ]; then
    if $check; then
      echo "$po is missing: run scripts/update-translations.sh" >&2
      failed=1
      continue
    fi
    msginit --no-translator --locale="$lang" -i "$work/velmo.pot" -o "$po" 2>/dev/null
  fi
  merged=$work/$lang.po
  msgmerge --quiet --no-fuzzy-matching --sort-output --no-location "$po" "$template" -o "$merged"
  $check || cp "$merged" "$po"
  statistics=$(msgfmt --check --statistics -o /dev/null "$merged" 2>&1) || {
    echo "$po: $statistics" >&2
    failed=1
    continue
  }
  echo "$lang: $statistics"
  case "$statistics" in
    *fuzzy* | *untranslated*) echo "$po: every message must be translated, none fuzzy" >&2; failed=1 ;;
  esac
  if $check && ! diff -q <(msgattrib --no-obsolete "$po" | grep -v '^#\|^"POT-Creation-Date:') \
    <(msgattrib --no-obsolete "$merged" | grep -v '^#\|^"POT-Creation-Date:') >/dev/null; then
    echo "$po: not merged with po/velmo.pot: run scripts/update-translations.sh" >&2
    failed=1
  fi
done <po/LINGUAS
exit "$failed"
