// The split of a mail link into the three texts that fill the compose form.
//
// The rules are deliberately small and exact, because links come from
// other programs and users rely on what a given link produces:
// "+" becomes a space everywhere, nothing is percent-decoded, only the
// "subject" and "body" parameters are known (names in any letter case), and
// at most two parameters are told apart: everything after the first "&"
// forms one piece, with its "&"s removed.
#pragma once

#include "platform/support/BString.h"

struct MailLink {
  BString to;
  BString subject;
  BString body;

  // Splits `link`, whose first seven characters are the scheme ("mailto:"
  // in any letter case; they are skipped unchecked). A shorter or null
  // link gives three empty texts. Never fails.
  static MailLink Parse(const char* link);
};
