// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "compose/MailLink.h"

namespace {

// Checks how MailLink::Parse splits a mailto link into recipients, subject and body, and how it
// decodes them. A table pairs each link with the text expected in every field, and one test walks
// it, then tries a null link. A second test builds a link of 64 KiB, whose expected body grows in
// step with it, to check that length costs no text.
struct LinkCase {
  const char* what;
  // The first seven characters are dropped whatever they are, so "xxxxxxxto" leaves "to", while
  // the six of "mailto" leave nothing.
  const char* link;
  const char* to;
  // A CR and a LF each turn into a space here, so "Hi%0D%0ABcc:" is expected with two spaces after
  // "Hi".
  const char* subject;
  // CR LF counts as one line end, but a CR before it is one of its own: "4%0D%0D%0A" becomes "4"
  // and two newlines.
  const char* body;
  // Rows may leave out the last two fields, and the empty default is still compared, so an address
  // that strays into cc or bcc fails the row. The values go by position: a row with only a bcc has
  // to write an empty cc first.
  const char* cc = "";
  const char* bcc = "";
};

// Links as web pages, browsers and xdg-email hand them over.
const LinkCase kCases[] = {
    {"a page's link with cc, encoded UTF-8 and a line end",
     "mailto:ann+lists@example.org?subject=Caf%C3%A9%20menu&body=Line%201%0ALine%202&cc=boss@example.org",
     "ann+lists@example.org", "Café menu", "Line 1\nLine 2", "boss@example.org"},
    {"a browser's plain link", "mailto:info@example.com", "info@example.com", "", ""},
    {"xdg-email encodes every field, '@' included",
     "mailto:to%40example.org?cc=cc%40example.org&subject=Gr%C3%BC%C3%9Fe%20aus%20K%C3%B6ln&body=Hallo%21%0D%"
     "0A%0D%0ABis%20bald",
     "to@example.org", "Grüße aus Köln", "Hallo!\n\nBis bald", "cc@example.org"},
    {"a share button: no address, an encoded web address in the body",
     "mailto:?subject=Look%20at%20this&body=https%3A%2F%2Fexample.com%2Fa%3Fb%3D1%26c%3D2", "",
     "Look at this", "https://example.com/a?b=1&c=2"},
    {"Japanese and an emoji in the subject", "mailto:a@example.jp?subject=%E6%97%A5%E6%9C%AC%20%F0%9F%98%80",
     "a@example.jp", "日本 😀", ""},
    {"an encoded address in the path", "mailto:%C3%A9l%C3%A8ve@example.fr", "élève@example.fr", "", ""},
    {"'+' is a plus sign everywhere", "mailto:a+b@example.org?subject=1+1&body=c++", "a+b@example.org", "1+1",
     "c++"},
    {"several addresses: the path's first, then each to, cc and bcc in its line, in order",
     "mailto:a@x.org,b@x.org?to=c@x.org&cc=d@x.org&bcc=f@x.org&to=e@x.org&cc=g@x.org&bcc=h@x.org",
     "a@x.org,b@x.org, c@x.org, e@x.org", "", "", "d@x.org, g@x.org", "f@x.org, h@x.org"},
    {"unknown fields are ignored",
     "mailto:a@x.org?bcc=hidden@x.org&in-reply-to=%3C1@x%3E&X-Priority=1&subject=Hi&keywords=k", "a@x.org",
     "Hi", "", "", "hidden@x.org"},
    {"names in any letter case and order", "MAILTO:a@x.org?BODY=Text&Cc=b@x.org&SUBJECT=Topic&bCC=c@x.org",
     "a@x.org", "Topic", "Text", "b@x.org", "c@x.org"},
    {"names are percent-decoded too", "mailto:a@x.org?%73ubject=Hi", "a@x.org", "Hi", ""},
    {"a repeated subject or body: the last one counts",
     "mailto:a@x.org?subject=first&body=one&subject=second&body=two", "a@x.org", "second", "two"},
    {"empty values fill nothing and add no address", "mailto:a@x.org?to=&cc=&bcc=&subject=&body=", "a@x.org",
     "", ""},
    {"a field without '=' is skipped", "mailto:a@x.org?subject&body=kept", "a@x.org", "", "kept"},
    {"'?' inside a value stays", "mailto:a@x.org?subject=Why?&body=Because", "a@x.org", "Why?", "Because"},
    {"an encoded '&' stays in its value", "mailto:a@x.org?body=fish%26chips", "a@x.org", "", "fish&chips"},
    {"'%' without two hex digits stays as written", "mailto:a@x.org?subject=50%off%2&body=100%25%", "a@x.org",
     "50%off%2", "100%%"},
    {"a value that is not UTF-8 is kept as written, the others decode",
     "mailto:a@x.org?subject=Caf%E9&body=Caf%C3%A9", "a@x.org", "Caf%E9", "Café"},
    {"an overlong form and a cut sequence are not UTF-8", "mailto:a@x.org?subject=%C0%AF&body=%E2%82",
     "a@x.org", "%C0%AF", "%E2%82"},
    {"a NUL keeps the value as written", "mailto:a@x.org?subject=a%00b", "a@x.org", "a%00b", ""},
    {"CR LF, LF and a lone CR in the body are line ends", "mailto:a@x.org?body=1%0D%0A2%0A3%0D4%0D%0D%0A",
     "a@x.org", "", "1\n2\n3\n4\n\n"},
    {"no line end in To or Subject, so a link adds no header",
     "mailto:a@x.org%0D%0ABcc:%20spy@x.org?subject=Hi%0D%0ABcc:%20spy@x.org", "a@x.org", "Hi  Bcc: spy@x.org",
     ""},
    // A line end ends the addresses: what follows never becomes a display
    // name whose "<...>" is the only address the mail goes to.
    {"a line end hides no recipient behind the path's address",
     "mailto:you@example.org%0D%0ARCPT%20TO:%3Cevil@x%3E", "you@example.org", "", ""},
    {"a raw line end in the path", "mailto:you@example.org\nRCPT TO:<evil@x>", "you@example.org", "", ""},
    {"a line end in to, cc and bcc fields, a lone CR, lower-case hex",
     "mailto:a@x.org%0devil@x?to=b@x.org%0A%3Cevil@x%3E,c@x.org&cc=%0D%0Aspy@x.org&bcc=d@x.org%0d%0aTo:%20e@x"
     "&cc=f@x.org%0Ag@x&subject=Hi",
     "a@x.org, b@x.org", "Hi", "", "f@x.org", "d@x.org"},
    {"no query", "mailto:sales", "sales", "", ""},
    {"an empty query", "mailto:sales?", "sales", "", ""},
    {"a trailing '&'", "mailto:sales?subject=Hi&", "sales", "Hi", ""},
    {"nothing after the scheme", "mailto:", "", "", ""},
    {"the scheme is skipped unchecked", "xxxxxxxto", "to", "", ""},
    {"shorter than the scheme", "mailto", "", "", ""},
};

}  // namespace

TEST(MailLink, ReadsLinksAsTheWebWritesThem) {
  for (const LinkCase& c : kCases) {
    // The checks in this loop don't stop the test, so the trace is what tells which row a failure
    // belongs to.
    SCOPED_TRACE(c.what);
    const MailLink link = MailLink::Parse(c.link);
    EXPECT_EQ(link.to.Std(), c.to);
    EXPECT_EQ(link.subject.Std(), c.subject);
    EXPECT_EQ(link.body.Std(), c.body);
    EXPECT_EQ(link.cc.Std(), c.cc);
    EXPECT_EQ(link.bcc.Std(), c.bcc);
  }
  // A null link must be accepted and give no recipient, rather than be read as a string.
  EXPECT_EQ(MailLink::Parse(nullptr).to.Std(), "");
}

TEST(MailLink, ReadsALinkOf64KiB) {
  std::string link = "mailto:a@x.org?subject=Long&body=";
  std::string body;
  // The size is tested before each round, so the link ends at or just past the limit: 33
  // characters of start and 5459 rounds of 12 make 65541.
  while (link.size() < 64 * 1024) {
    // Both strings must grow by the same text. The twelve characters added here decode to an é and
    // one line end, three bytes in UTF-8, so the body expected is about a quarter of the link's
    // length.
    link += "%C3%A9%0D%0A";
    body += "é\n";
  }
  const MailLink parsed = MailLink::Parse(link.c_str());
  EXPECT_EQ(parsed.subject.Std(), "Long");
  // Comparing the whole body, not just its length, also shows an escape lost or broken in the
  // middle.
  EXPECT_EQ(parsed.body.Std(), body);
}
