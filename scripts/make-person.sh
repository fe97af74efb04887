#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes a person file for Velmo's recipient menu:
#
#   make-person.sh NAME ADDRESS [FOLDER]
#
# FOLDER defaults to ~/people. The file is named after NAME, with every "/"
# turned into "-"; it is empty and carries the extended attributes
# user.mime_type = application/x-person, user.META:nickname = NAME and
# user.META:email = ADDRESS (setfattr, from Debian's attr package). An
# existing file is never overwritten. Prints the new file's path.
set -euo pipefail

usage() {
  echo "usage: $(basename "$0") NAME ADDRESS [FOLDER]" >&2
  exit 2
}

fail() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

# The bytes of $1 as setfattr's hexadecimal form, so that no value is ever
# read as setfattr's own syntax (a leading 0x or 0s, quotes, backslashes).
hex_value() {
  printf '0x%s' "$(printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n')"
}

# Velmo reads at most 255 bytes of an attribute; a longer value would
# reach it cut, which for an address means mail to someone else.
check_length() {
  local bytes
  bytes=$(printf '%s' "$2" | wc -c)
  [ "$bytes" -le 255 ] || fail "the $1 is $bytes bytes long; Velmo reads at most 255"
}

if [ $# -lt 2 ] || [ $# -gt 3 ]; then usage; fi
name=$1
address=$2
folder=${3:-$HOME/people}

[ -n "$name" ] || fail "the name is empty"
[ -n "$address" ] || fail "the address is empty"
check_length name "$name"
check_length address "$address"
command -v setfattr >/dev/null || fail "setfattr not found; install Debian's attr package"

file_name=${name//\//-}
case $file_name in
  . | ..) fail "\"$name\" cannot be a file name" ;;
esac

mkdir -p -- "$folder"
path=$folder/$file_name
# noclobber makes the redirection create the file or fail, in one step.
(set -o noclobber; : > "$path") 2>/dev/null || fail "$path already exists or cannot be made"
if ! setfattr -n user.mime_type -v "$(hex_value application/x-person)" -- "$path" ||
   ! setfattr -n user.META:nickname -v "$(hex_value "$name")" -- "$path" ||
   ! setfattr -n user.META:email -v "$(hex_value "$address")" -- "$path"; then
  rm -f -- "$path"
  fail "the file system of $folder keeps no user extended attributes"
fi
printf '%s\n' "$path"
