// SPDX-License-Identifier: MIT
// The split of a mail link into the texts that fill the compose form,
// read as RFC 6068 writes links:
//
//   mailto:ADDRESSES?NAME=VALUE&NAME=VALUE...
//
// - The addresses before the "?" and every name and value are
//   percent-decoded as UTF-8; "+" is a plus sign, as in "ann+lists@...". A
//   value whose decoded bytes are not valid UTF-8, or hold a NUL, is kept as
//   written. A "%" without two hex digits after it stays a "%".
// - Names are compared in any letter case, fields come in any order. "to"
//   adds its addresses to the To text after the path's, "cc" to the Cc
//   text and "bcc" to the Bcc text, each joined by ", "; "subject" and
//   "body" fill their texts, a later field of the same name replacing an
//   earlier one; every other field is ignored (RFC 6068 section 2 lets a
//   client ignore fields and forbids honouring unsafe ones).
// - In the body, CR LF, LF and a CR alone are line ends (LF). The address
//   and Subject texts are single lines, so that no link can add a header
//   line or a recipient to the mail: a line end (raw, or written %0D or
//   %0A) in the addresses of the path or of a "to", "cc" or "bcc" field
//   ends them, the rest of that path or field going with it; one in the
//   subject becomes a space.
#pragma once

#include "platform/support/BString.h"

struct MailLink {
  BString to;
  BString subject;
  BString body;
  BString cc;
  BString bcc;

  // Splits `link`, whose first seven characters are the scheme ("mailto:"
  // in any letter case; they are skipped unchecked). A shorter or null
  // link gives empty texts. Never fails.
  static MailLink Parse(const char* link);
};
