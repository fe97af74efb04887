// SPDX-License-Identifier: MIT
// Mail sent through VelmoConnection to Debian's aiosmtpd, read back as a
// receiver reads it: Python's email package with its default policy.
#include <gtest/gtest.h>

#include "delivery/Encodings.h"
#include "delivery/OutgoingMail.h"
#include "delivery/VelmoConnection.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ParsedMail.h"
#include "tests/support/RealSmtpServer.h"

namespace {

const MessageStamp kStamp(1797925364, 3600, "20261222084244.0123456789abcdef");

// Runs one complete session and returns false at the first step that fails, leaving out the rest.
// The order is that of SMTP: the server speaks first, so its greeting is received before Identify,
// then come the sender, each recipient, the message and the farewell.
bool Deliver(const OutgoingMail& mail, uint16 port) {
  VelmoConnection c("127.0.0.1", port);
  if (!(c.Exists() && c.Worked() && c.Create() && c.Connect() && c.ReceiveData() > 0 && c.Identify() &&
        c.SendExpd(mail.Sender().c_str())))
    return false;
  for (const std::string& recipient : mail.Recipients())
    if (!c.SendDest(recipient.c_str())) return false;
  // The header, body and quoted-printable flag come from the same mail, so the way the body is
  // sent matches what its header declares.
  return c.SendData(mail.Header(kStamp), mail.Body(), mail.QuotedPrintable()) && c.Quit();
}

// The text as Python gives it back: CR LF line ends, and the line end
// that ends every message's last line on the wire.
std::string AsStored(std::string text) {
  // Stepping by 2 passes over the CR LF just written. A smaller step would find the same LF again
  // and never end. For example, "a\nb" becomes "a\r\nb\r\n" once the final line end is added.
  for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.replace(at, 1, "\r\n");
  return text + "\r\n";
}

// Header `name` of the stored message in file, unfolded (RFC 5322
// 2.2.3) and decoded by Python's email.header, as UTF-8.
std::string DecodedHeader(const std::string& file, const std::string& name) {
  // The compat32 policy hands over the field with its folds still in it, so the program can remove
  // just the line ends and keep the blank after each. Writing bytes to sys.stdout.buffer makes the
  // result UTF-8 whatever the locale.
  const char program[] =
      "import email, email.policy, re, sys\n"
      "from email.header import decode_header, make_header\n"
      "message = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=email.policy.compat32)\n"
      "value = re.sub(r'\\r?\\n(?=[ \\t])', '', message[sys.argv[2]])\n"
      "sys.stdout.buffer.write(str(make_header(decode_header(value))).encode('utf-8'))\n";
  // File and header name go in as arguments, so neither has to be quoted inside the program text.
  const ChildProcess::Result run =
      ChildProcess::Run({"/usr/bin/python3", "-c", program, file, name}, std::chrono::seconds(30));
  // A failed run gives a text that matches no expected header, so the comparison fails visibly.
  return run.Succeeded() ? run.output : "(not read)";
}

}  // namespace

TEST(RealServer, EveryCharacterSetArrivesAsTypedWithItsHeaders) {
  struct Case {
    int32 encoding;
    const char* name;
    const char* subject;
    const char* body;
  };
  // Each row uses only characters that its own set can write. The literals are split where a
  // letter such as a, d or e follows an escape, because \x takes in every hex digit after it:
  // "\x87" followed directly by "a" would be read as one number.
  const Case cases[] = {
      {0, "Andr\xC3\xA9 M\xC3\xBCller", "Caf\xC3\xA9 cr\xC3\xA8me",
       "D\xC3\xA9j\xC3\xA0 vu \xC3\xA0 l'\xC3\xA9t\xC3\xA9.\n\xC3\x87"
       "a va tr\xC3\xA8s bien."},
      {1,
       "Zofia \xC5\xBB"
       "ak",
       "Dzie\xC5\x84 dobry",
       "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84."},
      {2, "\xC4\xA0u\xC5\xBC\xC3\xA8",
       "\xC4\x8Airku \xC4\xA7"
       "a\xC5\xBCin",
       "\xC4\xA0"
       "enna ta' l-g\xC4\xA7"
       "asafar. \xC4\x89u vi \xC5\x9D"
       "atas?"},
      {3,
       "\xC4\x80rija \xC4\xB6"
       "ekava",
       "\xC4\x84\xC5\xBEuolas ir \xC5\xAB"
       "kis",
       "\xC4\xB6\xC4\x93\xC4\xB7is \xC4\xBCoti \xC5\x86"
       "em. \xC5\xA0is ir \xC5\xAA"
       "dens."},
      {4, "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
       "\xD0\x94\xD0\xBE\xD0\xB1\xD1\x80\xD1\x8B\xD0\xB9 \xD0\xB4\xD0\xB5\xD0\xBD\xD1\x8C, "
       "\xD0\xBC\xD0\xB8\xD1\x80."},
      {5, "\xD8\xB3\xD8\xA7\xD9\x85\xD9\x8A", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7",
       "\xD8\xA7\xD9\x84\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85"},
      {6, "\xCE\x9D\xCE\xAF\xCE\xBA\xCE\xBF\xCF\x82",
       "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1",
       "\xCE\x93\xCE\xB5\xCE\xB9\xCE\xAC \xCF\x83\xCE\xBF\xCF\x85 \xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5."},
      {7, "\xD7\x93\xD7\x95\xD7\x93", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
       "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D."},
      {8,
       "Ay\xC5\x9F"
       "e Y\xC4\xB1lmaz",
       "G\xC3\xBCnayd\xC4\xB1n",
       "\xC5\x9Ei\xC5\x9Fli'de \xC4\xB1\xC4\x9F"
       "d\xC4\xB1r \xC3\xA7ok g\xC3\xBCzel."},
      {9,
       "\xC3\x9E\xC3\xB3r \xC5\x8A"
       "a",
       "S\xC3\xA1mi \xC5\x8A \xC5\xA7 \xC4\x91",
       "\xC3\x9E\xC3\xB3r\xC3\xB0ur \xC3\xA1 \xC3\x8Dslandi. \xC5\x8A"
       "oa\xC4\x91\xC4\x91i."},
      {10, "J\xC3\xBCrgen \xE6\xBC\xA2",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x99\x82",
       "\xC3\x9Cn\xC3\xAF"
       "c\xC3\xB6"
       "d\xC3\xA9 \xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80"},
      {11, "Fran\xC3\xA7ois", "Caf\xC3\xA9 \xC3\xBC",
       "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
       "e, na\xC3\xAFve fa\xC3\xA7"
       "ade."},
      {12, "\xE5\xB1\xB1\xE7\x94\xB0", "\xE4\xBC\x9A\xE8\xAD\xB0\xE5\xAE\xA4",
       "\xE4\xBC\x9A\xE8\xAD\xB0\xE5\xAE\xA4\xE3\x81\xA7\xE8\xA9\xB1\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x97\xE3"
       "\x82\x87\xE3\x81\x86\xE3\x80\x82\xEF\xBD\xB1\xEF\xBD\xB2"},
      {13, "\xE7\x94\xB0\xE4\xB8\xAD", "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88",
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88\xE3"
       "\x81\xA7\xE3\x81\x99\xE3\x80\x82"},
  };
  // One server takes the messages of all the cases, which therefore have to be sent and collected
  // in order.
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";
  // At 1200 octets this line is over the limit of 998, which alone is enough to require
  // quoted-printable.
  const std::string longLine(1200, 'w');
  // Serves as the number to wait for and as the name of the stored file. It moves on only in the
  // expression that builds the file name, after the wait for the same number.
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(EncodingLabel[c.encoding]);
    const std::string from = std::string(c.name) + " <sender@example.org>";
    // A line holding a single dot ends the message in SMTP, so it has to be disguised on the way.
    // If it were not, the long line and "last" would be missing from the stored content.
    const std::string body = std::string(c.body) + "\n.dotted line\n.\n" + longLine + "\nlast";
    const OutgoingMail mail(from.c_str(), "a@example.net, Bo <b@example.net>", c.subject, body.c_str(),
                            c.encoding);
    // Without this check a substituted character would show up only later, as a puzzling
    // difference in the stored text.
    ASSERT_EQ(mail.Unconvertible(), 0);
    ASSERT_TRUE(Deliver(mail, server.Port()));

    const RealSmtpServer::Message stored = server.WaitForMessage(index);
    ASSERT_TRUE(stored.found);
    EXPECT_EQ(stored.from, "sender@example.org");
    // The envelope has the bare addresses, while the To header further down keeps the name "Bo" as
    // typed.
    EXPECT_EQ(stored.to, (std::vector<std::string>{"a@example.net", "b@example.net"}));
    const ParsedMail parsed = ParsedMail::Read(server.Folder() + "/" + std::to_string(index++) + ".eml");
    ASSERT_TRUE(parsed.parsed);
    EXPECT_EQ(parsed.defects, std::vector<std::string>{});
    EXPECT_EQ(parsed.Names(),
              (std::vector<std::string>{"Date", "From", "To", "Subject", "Message-ID", "MIME-Version",
                                        "Content-Type", "Content-Transfer-Encoding"}));
    EXPECT_EQ(parsed.Header("Date"), "Tue, 22 Dec 2026 08:42:44 +0100");
    EXPECT_EQ(parsed.Header("From"), from);
    EXPECT_EQ(parsed.Header("To"), "a@example.net, Bo <b@example.net>");
    EXPECT_EQ(parsed.Header("Subject"), c.subject);
    EXPECT_EQ(parsed.Header("Message-ID"), "<20261222084244.0123456789abcdef@example.org>");
    EXPECT_EQ(parsed.Header("MIME-Version"), "1.0");
    std::string charset = EncodingMimeName[c.encoding];
    // The parsed charset is compared in lower case, the form in which Python's email package
    // reports it.
    for (char& letter : charset) letter = char(tolower(letter));
    EXPECT_EQ(parsed.charset, charset);
    EXPECT_EQ(parsed.Header("Content-Transfer-Encoding"), "quoted-printable");
    EXPECT_EQ(parsed.content, AsStored(body));
  }
}

TEST(RealServer, AsciiTextTravelsSevenBitWithItsDotsAndLines) {
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";
  // This body travels unencoded, so its dots depend on the doubling of RFC 5321 4.5.2: "..two
  // dots" goes out with three dots and the receiver takes one away. The empty line checks that
  // blank lines survive.
  const char body[] = "First line\n.dotted line\n..two dots\n.\n\nlast";
  const OutgoingMail mail("", "you@example.net", "Plain report", body, 0);
  ASSERT_TRUE(Deliver(mail, server.Port()));
  const RealSmtpServer::Message stored = server.WaitForMessage(0);
  ASSERT_TRUE(stored.found);
  // With an empty From there is no domain to borrow, so this same name also ends the Message-ID
  // below.
  EXPECT_EQ(stored.helo, "velmo.localdomain");
  EXPECT_EQ(stored.from, "<>");  // the null path
  const ParsedMail parsed = ParsedMail::Read(server.Folder() + "/0.eml");
  EXPECT_EQ(parsed.Header("From"), "");
  EXPECT_EQ(parsed.Header("Content-Transfer-Encoding"), "7bit");
  EXPECT_EQ(parsed.Header("Subject"), "Plain report");
  EXPECT_EQ(parsed.Header("Message-ID"), "<20261222084244.0123456789abcdef@velmo.localdomain>");
  EXPECT_EQ(parsed.content, AsStored(body));
}

// A display name of any length arrives whole: folded into lines that the
// server takes, and read back as typed by a reader that unfolds the lines
// and decodes the encoded-words, dropping the blanks between two of them
// (RFC 2047 6.2; Python's email.header does, while its newer address
// parser keeps those blanks). A name with signs that only quotes may hold
// reads as one name.
TEST(RealServer, LongAndOddDisplayNamesReadBackAsTyped) {
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";
  const std::string huge(40000, 'x');
  const std::string from = huge + " <sender@example.org>";
  // The 3000 letters cannot be folded and must go as encoded-words. The second entry has an @ and
  // a colon in its display name, signs that RFC 5322 allows there only inside quotes.
  const std::string to =
      "Bo " + std::string(3000, 'y') + " <b@example.net>, you@example.org  RCPT TO:<a@example.net>";
  const OutgoingMail mail(from.c_str(), to.c_str(), "Names", "Hi", kNoConversionIndex);
  ASSERT_TRUE(Deliver(mail, server.Port()));
  const RealSmtpServer::Message stored = server.WaitForMessage(0);
  ASSERT_TRUE(stored.found);
  EXPECT_EQ(stored.to, (std::vector<std::string>{"b@example.net", "a@example.net"}));
  const std::string file = server.Folder() + "/0.eml";
  const ParsedMail parsed = ParsedMail::Read(file);
  ASSERT_TRUE(parsed.parsed);
  EXPECT_EQ(parsed.defects, std::vector<std::string>{});
  EXPECT_EQ(DecodedHeader(file, "From"), from);
  // The second name comes back with quotes that were not typed, and with a blank before its
  // address. Its inner double blank is kept.
  EXPECT_EQ(DecodedHeader(file, "To"), "Bo " + std::string(3000, 'y') +
                                           " <b@example.net>, \"you@example.org  RCPT TO:\" <a@example.net>");
}
