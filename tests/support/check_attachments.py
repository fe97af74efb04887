#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Reads one stored multipart message as receivers do, with Python's email
package (policy=email.policy.default), and compares its attachments with
the files they came from.

Usage: check_attachments.py MESSAGE FILE...

Prints, one per line:
  defect REPR             every defect of the message, its parts and headers,
                          but those the policy finds in the RFC 2047 name=
                          that readers older than RFC 2231 take (encoded-words
                          inside a quoted string, which RFC 2047 5 leaves out)
  type TYPE               the message's content type
  text HEX                the first part's decoded text, as UTF-8 in hex
  attachment NAMEHEX OLDNAMEHEX TYPE SAME
                          each attachment in order: its file name (UTF-8 in
                          hex), the name= of its type as an older reader
                          decodes it, its type, and "same" when its bytes
                          equal those of the FILE in the same place, else
                          "differs"
"""
import email
import email.header
import email.policy
import email.utils
import sys

OLDER_READERS = ("encoded word inside quoted string", "missing trailing whitespace after encoded-word")


def defects(part):
    found = list(part.defects)
    for name, value in part.items():
        found += [name + ": " + repr(d) for d in getattr(value, "defects", ())
                  if not (name == "Content-Type" and str(d) in OLDER_READERS)]
    return found


def main(path, files):
    with open(path, "rb") as f:
        message = email.message_from_bytes(f.read(), policy=email.policy.default)
    print("type", message.get_content_type())
    found = defects(message)
    parts = list(message.iter_parts())
    for part in parts:
        found += defects(part)
    for defect in found:
        print("defect", repr(defect))
    if parts:
        print("text", parts[0].get_content().encode("utf-8").hex())
    for part, original in zip(parts[1:], files):
        with open(original, "rb") as f:
            same = part.get_payload(decode=True) == f.read()
        old = email.message_from_bytes(part.as_bytes(), policy=email.policy.compat32).get_param("name")
        old = email.utils.collapse_rfc2231_value(old) if old else ""
        old = str(email.header.make_header(email.header.decode_header(old)))
        print("attachment", (part.get_filename() or "").encode("utf-8").hex(), old.encode("utf-8").hex(),
              part.get_content_type(), "same" if same else "differs")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
