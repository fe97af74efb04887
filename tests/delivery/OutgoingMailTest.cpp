// SPDX-License-Identifier: MIT
#include "delivery/OutgoingMail.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "delivery/Encodings.h"

namespace {

// Checks how an OutgoingMail turns typed From, To, Cc and Bcc text, a subject and a body into an
// SMTP envelope, a header block and a body in a chosen character set. Each test builds mails from
// a table or from literals, then compares the accessors or the text of Header() with what is
// wanted. Header() gets its date and the left part of its Message-ID from a MessageStamp passed
// in, so the expected text can be fixed. In kStamp the offset is in seconds: 1797925364 is
// 07:42:44 UTC, which 3600 turns into 08:42:44 +0100.
const MessageStamp kStamp(1797925364, 3600, "20261222084244.0123456789abcdef");

// The lines of a header block, without their CR LF.
std::vector<std::string> Lines(const std::string& block) {
  // The block must end with CR LF, as a header block does. Its closing blank line then comes out
  // as a last, empty entry, and a folded field as several entries whose continuations start with a
  // blank.
  std::vector<std::string> lines;
  for (size_t at = 0; at < block.size();) {
    const size_t end = block.find("\r\n", at);
    lines.push_back(block.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace

TEST(OutgoingMail, EnvelopeFromTheFromAndToFields) {
  struct Case {
    const char* from;
    const char* to;
    OutgoingMail::Problem problem;
    std::string sender;
    std::vector<std::string> recipients;
  };
  // An empty sender is allowed, since SMTP has a null path, but an empty recipient list is not.
  // "Bo <>" alone counts as no recipient, yet beside a good address it is a bad one. With "<jan"
  // and no recipient, the bad address is the problem reported. Good addresses ahead of a bad one
  // stay in Recipients(), so callers must look at EnvelopeProblem() and not just at the list.
  const Case cases[] = {
      {"jan@example.org",
       "you@example.net",
       OutgoingMail::kNoProblem,
       "jan@example.org",
       {"you@example.net"}},
      {"Jan Kowalski <jan@example.org>",
       "a@x.org, Bo <b@y.org>, \"C, D\" <c@z.org>",
       OutgoingMail::kNoProblem,
       "jan@example.org",
       {"a@x.org", "b@y.org", "c@z.org"}},
      {"", "you@example.net", OutgoingMail::kNoProblem, "", {"you@example.net"}},
      {"jan@example.org", "", OutgoingMail::kNoRecipient, "jan@example.org", {}},
      {"jan@example.org", " , ", OutgoingMail::kNoRecipient, "jan@example.org", {}},
      {"jan@example.org", "Bo <>", OutgoingMail::kNoRecipient, "jan@example.org", {}},
      {"jan@example.org", "a@x.org, Bo <b@y.org", OutgoingMail::kBadAddress, "jan@example.org", {"a@x.org"}},
      {"jan@example.org", "a@x.org, Bo <>", OutgoingMail::kBadAddress, "jan@example.org", {"a@x.org"}},
      {"<jan<x>@example.org>", "a@x.org", OutgoingMail::kBadAddress, "", {"a@x.org"}},
      {"jan@example.org", "a@x.org\r\nRCPT TO:<evil@x>", OutgoingMail::kBadAddress, "jan@example.org", {}},
      {"jan@example.org",
       "you@example.org  RCPT TO:<evil@x>",
       OutgoingMail::kNoProblem,
       "jan@example.org",
       {"evil@x"}},
      {"<jan", "", OutgoingMail::kBadAddress, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " / " + c.to);
    const OutgoingMail mail(c.from, c.to, "s", "b", kNoConversionIndex);
    EXPECT_EQ(mail.EnvelopeProblem(), c.problem);
    EXPECT_EQ(mail.Recipients(), c.recipients);
    EXPECT_EQ(mail.Sender(), c.sender);
  }
}

// Cc and Bcc join the envelope after To, each address once; Cc shows in
// the header after To, Bcc nowhere in it.
TEST(OutgoingMail, CcAndBccGoIntoTheEnvelopeAndOnlyCcIntoTheHeader) {
  struct Case {
    const char* to;
    const char* cc;
    const char* bcc;
    OutgoingMail::Problem problem;
    std::vector<std::string> recipients;
    std::vector<std::string> addressLines;  // the header's To and Cc lines, of a mail that goes
  };
  const Case cases[] = {
      {"a@x.org",
       "Bo <b@y.org>",
       "c@z.org",
       OutgoingMail::kNoProblem,
       {"a@x.org", "b@y.org", "c@z.org"},
       {"To: a@x.org", "Cc: Bo <b@y.org>"}},
      {"a@x.org",
       "",
       "c@z.org, d@z.org",
       OutgoingMail::kNoProblem,
       {"a@x.org", "c@z.org", "d@z.org"},
       {"To: a@x.org"}},
      {"", "", "Hidden <c@z.org>", OutgoingMail::kNoProblem, {"c@z.org"}, {}},
      {"", "b@y.org", "", OutgoingMail::kNoProblem, {"b@y.org"}, {"Cc: b@y.org"}},
      {"a@x.org, b@y.org",
       "b@y.org",
       "a@x.org",
       OutgoingMail::kNoProblem,
       {"a@x.org", "b@y.org"},
       {"To: a@x.org, b@y.org", "Cc: b@y.org"}},
      {"", " , ", "", OutgoingMail::kNoRecipient, {}, {}},
      {"a@x.org", "Bo <b@y.org", "", OutgoingMail::kBadAddress, {"a@x.org"}, {}},
      {"a@x.org", "", "c@z.org\r\nRCPT TO:<evil@x>", OutgoingMail::kBadAddress, {"a@x.org"}, {}},
      {"a@x.org", "", "Bo <>", OutgoingMail::kBadAddress, {"a@x.org"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.to) + " / " + c.cc + " / " + c.bcc);
    const OutgoingMail mail("jan@example.org", c.to, "s", "b", kNoConversionIndex, c.cc, c.bcc);
    EXPECT_EQ(mail.EnvelopeProblem(), c.problem);
    EXPECT_EQ(mail.Recipients(), c.recipients);
    const std::string header = mail.Header(kStamp);
    std::vector<std::string> addressLines;
    for (const std::string& line : Lines(header))
      if (line.rfind("To:", 0) == 0 || line.rfind("Cc:", 0) == 0) addressLines.push_back(line);
    // Header() can be called for a mail with a bad envelope too, but its address lines are
    // compared only for one that could be sent.
    if (c.problem == OutgoingMail::kNoProblem) {
      EXPECT_EQ(addressLines, c.addressLines);
    }
    EXPECT_EQ(header.find("Bcc"), std::string::npos);
    EXPECT_EQ(header.find("c@z.org"), std::string::npos) << "no Bcc address in the header";
  }
}

TEST(OutgoingMail, HeaderBlockInItsOrderWithTheCharacterSet) {
  // The pure ASCII body is what makes the transfer encoding 7bit here, although the declared set
  // is ISO-8859-1.
  const OutgoingMail mail("Jan Kowalski <jan@example.org>", "you@example.net", "Hello", "Hi!\n", 0);
  EXPECT_EQ(mail.Header(kStamp),
            "Date: Tue, 22 Dec 2026 08:42:44 +0100\r\n"
            "From: Jan Kowalski <jan@example.org>\r\n"
            "To: you@example.net\r\n"
            "Subject: Hello\r\n"
            "Message-ID: <20261222084244.0123456789abcdef@example.org>\r\n"
            "MIME-Version: 1.0\r\n"
            "Content-Type: text/plain; charset=ISO-8859-1\r\n"
            "Content-Transfer-Encoding: 7bit\r\n"
            "\r\n");
  EXPECT_FALSE(mail.QuotedPrintable());
}

TEST(OutgoingMail, NonAsciiHeaderTextBecomesEncodedWordsInTheSameSet) {
  struct Case {
    int32 encoding;
    const char* from;
    const char* subject;
    const char* wantFrom;
    const char* wantSubject;
  };
  // The text comes in as UTF-8 and is converted before it is encoded, so the two octets C5 BB
  // become the single =AF of ISO-8859-2. Only the display name is encoded, never the address after
  // it. The quotes around "\xC3\x89lise, D." go away, because inside an encoded-word the comma and
  // the dot are written as =2C and =2E.
  const Case cases[] = {
      {1,
       "Zofia \xC5\xBB"
       "ak <z@x.pl>",
       "Dzie\xC5\x84 dobry", "=?ISO-8859-2?Q?Zofia_=AFak?= <z@x.pl>", "=?ISO-8859-2?Q?Dzie=F1_dobry?="},
      {10, "\"\xC3\x89lise, D.\" <e@x.fr>", "Caf\xC3\xA9", "=?UTF-8?Q?=C3=89lise=2C_D=2E?= <e@x.fr>",
       "=?UTF-8?Q?Caf=C3=A9?="},
      {12, "e@x.jp", "\xE4\xBC\x9A\xE8\xAD\xB0", "e@x.jp", "=?Shift_JIS?B?ie+LYw==?="},
      // Text that looks like an encoded-word is encoded, so readers keep it.
      {0, "a@x", "=?x?q?y?=", "a@x", "=?ISO-8859-1?B?PT94P3E/eT89?="},
      // CR and LF become spaces.
      {0, "a@x", "one\r\ntwo", "a@x", "one  two"},
  };
  for (const Case& c : cases) {
    const std::string header = OutgoingMail(c.from, "t@x", c.subject, "", c.encoding).Header(kStamp);
    const std::vector<std::string> lines = Lines(header);
    // The fixed indexes rely on the order Date, From, To, Subject and on no field of these cases
    // being long enough to fold. A folded From would shift the Subject to a later line.
    EXPECT_EQ(lines[1], std::string("From: ") + c.wantFrom) << c.subject;
    EXPECT_EQ(lines[3], std::string("Subject: ") + c.wantSubject) << c.subject;
  }
}

TEST(OutgoingMail, LongFieldsFoldAtSeventyEightColumnsInWordsOfSeventyFive) {
  std::string to, subject;
  for (int i = 0; i < 12; i++)
    to += (i ? ", " : "") + std::string("Person ") + char('A' + i) + " <p" + std::to_string(i) +
          "@example.org>";
  for (int i = 0; i < 20; i++) subject += "\xC5\xBC\xC3\xB3\xC5\x82w ";  // żółw
  const std::string header = OutgoingMail("a@x", to.c_str(), subject.c_str(), "", 1).Header(kStamp);
  // Matches one whole encoded-word: charset, Q or B, then text without a question mark. RFC 2047
  // limits such a word to 75 characters, apart from the 78 columns of the line that holds it.
  const std::regex word("=\\?[^?]+\\?[QB]\\?[^?]*\\?=");
  for (const std::string& line : Lines(header)) {
    EXPECT_LE(line.size(), 78u) << line;
    for (std::sregex_iterator w(line.begin(), line.end(), word), end; w != end; ++w)
      EXPECT_LE(w->length(), 75) << w->str();
  }
  // The fold falls between addresses, not inside one. The first line has 4 + 25 + 2 + 25 + 1 = 57
  // columns; the third address with its blank and comma would bring it to 84, so it moves down
  // whole, even though "Person C" alone would have fitted.
  EXPECT_NE(header.find("To: Person A <p0@example.org>, Person B <p1@example.org>,\r\n Person C"),
            std::string::npos)
      << header;
}

// RFC 5322 2.1.1: no line passes 998 octets. What folding cannot bring
// within that goes as encoded-words, each line of them within 78 columns;
// a header that fits stays as it was.
TEST(OutgoingMail, NoHeaderLinePassesNineHundredNinetyEightOctets) {
  // One word without a blank gives folding no place to break, so only encoded-words can split it.
  const std::string huge(40000, 'x');
  const std::string blanks(2000, ' ');
  struct Case {
    const char* what;
    std::string from, to, subject;
    const char* encoded;    // the field that goes in encoded-words, nullptr for none
    std::string unchanged;  // a line that stays as typed, "" for none
  };
  // Only what is too long changes form. In the To row the short neighbours stay unencoded, each on
  // its own line. The overlong comment after an address is not encoded: the From line must hold
  // the address alone. The word of 900 octets makes a line of 904, past 78 columns but within 998,
  // so it stays as typed.
  const Case cases[] = {
      {"a display name of one long word", huge + " <jan@example.org>", "t@x", "s", "From: ", ""},
      {"a quoted one", "\"" + huge + "\" <jan@example.org>", "t@x", "s", "From: ", ""},
      {"one among others", "a@x", "a@x.org, Bo <b@y.org>, " + huge + " <c@z.org>, d@w.org", "s",
       "To: ", "To: a@x.org,\r\n Bo <b@y.org>,"},
      {"a name glued to its address", "Jan" + huge + "<jan@example.org>", "t@x", "s", "From: ", ""},
      {"a comment after the address", "<jan@example.org> (" + huge + ")", "t@x", "s", nullptr,
       "From: <jan@example.org>"},
      {"a long run of blanks in a name", "Jan" + blanks + "Kowalski <jan@example.org>", "t@x", "s",
       "From: ", ""},
      {"a long run of blanks in the subject", "a@x", "t@x", "a" + blanks + "b", "Subject: ", ""},
      {"a word of 900 octets fits", "a@x", std::string(900, 'y') + " <b@y.org>", "s", nullptr,
       "To: " + std::string(900, 'y')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OutgoingMail mail(c.from.c_str(), c.to.c_str(), c.subject.c_str(), "", kNoConversionIndex);
    ASSERT_EQ(mail.EnvelopeProblem(), OutgoingMail::kNoProblem);
    const std::string header = mail.Header(kStamp);
    bool inEncoded = false;
    std::string encoded;
    for (const std::string& line : Lines(header)) {
      EXPECT_LE(line.size(), 998u) << line.substr(0, 80);
      // A line that does not start with a blank opens a new field, or is the empty last line, and
      // decides the flag anew. A continuation keeps the flag of its field. The test of c.encoded
      // comes first because rfind must not get a null pointer.
      if (line.empty() || line[0] != ' ') inEncoded = c.encoded && line.rfind(c.encoded, 0) == 0;
      if (inEncoded) {
        // The narrower limit applies to the encoded field alone, as other fields may hold a long
        // word that was left as typed.
        EXPECT_LE(line.size(), 78u) << line;
        encoded += line;
      }
    }
    if (c.encoded) {
      EXPECT_NE(encoded.find("=?UTF-8?Q?"), std::string::npos) << encoded.substr(0, 80);
    }
    if (!c.unchanged.empty()) {
      // CR LF on both sides makes this match a complete line. The leading one is always there for
      // From and To, since Date comes before them.
      EXPECT_NE(header.find("\r\n" + c.unchanged + "\r\n"), std::string::npos);
    }
  }
}

TEST(OutgoingMail, MessageIdTakesTheFromDomainElseTheHeloName) {
  // 253 octets, the most a domain may have (RFC 1035 2.3.4), and one more.
  std::string longest = "example.org";
  while (longest.size() < 253) longest = "d" + longest;
  struct Case {
    std::string from;
    std::string id;
  };
  // The fallback name serves when there is no sender, no @, an address literal in brackets, or a
  // domain of 254 octets. The 253-octet domain is used whole and its field is not folded, though
  // it is 12 + 3 + 253 + 1 = 269 columns long.
  const Case cases[] = {
      {"jan@mail.example.org", "<u@mail.example.org>"},
      {"Jan <jan@example.org>", "<u@example.org>"},
      {"", "<u@velmo.localdomain>"},
      {"jan", "<u@velmo.localdomain>"},
      {"jan@[192.0.2.1]", "<u@velmo.localdomain>"},
      {"jan@" + longest, "<u@" + longest + ">"},
      {"jan@d" + longest, "<u@velmo.localdomain>"},
  };
  for (const Case& c : cases) {
    const std::string header =
        OutgoingMail(c.from.c_str(), "t@x", "s", "", 10).Header(MessageStamp(0, 0, "u"));
    EXPECT_NE(header.find("\r\nMessage-ID: " + c.id + "\r\n"), std::string::npos) << header;
  }
}

TEST(OutgoingMail, BodyTravelsSevenBitOnlyWhenAsciiInShortLines) {
  struct Case {
    const char* what;
    std::string body;
    int32 encoding;
    bool quotedPrintable;
  };
  // The limit is 998 octets in a line without its line end. A bare CR counts as a line end: the
  // 1001 bytes of the fourth row are two lines of 500 and may go as 7bit.
  const Case cases[] = {
      {"ASCII", "plain\ntext", 0, false},
      {"998 bytes", std::string(998, 'x') + "\n", 0, false},
      {"999 bytes", std::string(999, 'x'), 0, true},
      {"999 bytes made of two by a bare CR", std::string(500, 'x') + "\r" + std::string(500, 'x'), 0, false},
      {"8-bit", "caf\xC3\xA9", 0, true},
      {"8-bit in UTF-8", "caf\xC3\xA9", 10, true},
  };
  for (const Case& c : cases) {
    const OutgoingMail mail("a@x", "t@x", "s", c.body.c_str(), c.encoding);
    EXPECT_EQ(mail.QuotedPrintable(), c.quotedPrintable) << c.what;
    // The header field and QuotedPrintable() must agree, because the sending side gets the flag
    // separately from the header text.
    EXPECT_NE(mail.Header(kStamp).find(c.quotedPrintable ? "Content-Transfer-Encoding: quoted-printable\r\n"
                                                         : "Content-Transfer-Encoding: 7bit\r\n"),
              std::string::npos)
        << c.what;
  }
}

TEST(OutgoingMail, CountsWhatTheSetCannotWriteAndSendsAsUtf8OnRequest) {
  // "€" is not in ISO-8859-1; "é" is.
  OutgoingMail mail("J\xE2\x82\xAC <j@x>", "t@x", "5 \xE2\x82\xAC",
                    "\xE2\x82\xAC\xE2\x82\xAC caf\xC3\xA9\x1A", 0);
  // One euro sign in the name, one in the subject and two in the body make 4. The \x1A typed at
  // the end of the body is not counted, though it looks the same as the substitutes in Body().
  EXPECT_EQ(mail.Unconvertible(), 4);
  EXPECT_EQ(mail.Body(), "\x1A\x1A caf\xE9\x1A");
  mail.SendAsUtf8();
  EXPECT_EQ(mail.Unconvertible(), 0);
  EXPECT_EQ(mail.Encoding(), kNoConversionIndex);
  // The euro signs are back, so the switch must convert again from the text first given; the
  // substituted body could not yield them.
  EXPECT_EQ(mail.Body(), "\xE2\x82\xAC\xE2\x82\xAC caf\xC3\xA9\x1A");
  EXPECT_NE(mail.Header(kStamp).find("Content-Type: text/plain; charset=UTF-8\r\n"), std::string::npos);
  EXPECT_EQ(OutgoingMail("a@x", "t@x", "\xE2\x82\xAC", "\xE2\x82\xAC", 10).Unconvertible(), 0);
  EXPECT_EQ(OutgoingMail("a@x", "t@x", "s", "x", 99).Encoding(), kNoConversionIndex);  // a damaged index
}
