// SPDX-License-Identifier: MIT
#include "delivery/Mailbox.h"

#include <gtest/gtest.h>

// Each row gives one typed text and what Mailbox must make of it. Blanks around an address are
// dropped, and a quoted name loses its outer quotes and its backslashes, so "Kowalski, Jan \"JK\""
// reads as Kowalski, Jan "JK". Empty brackets are kNoAddress and still keep the name Bo, while
// unpaired or repeated brackets and line ends are kMalformed.
TEST(Mailbox, ReadsTheAddressInsideTheBracketsElseTheWholeText) {
  struct Case {
    const char* text;
    Mailbox::Shape kind;
    const char* address;
    const char* name;
  };
  const Case cases[] = {
      {"jan@example.org", Mailbox::kAddress, "jan@example.org", ""},
      {"  jan@example.org\t", Mailbox::kAddress, "jan@example.org", ""},
      {"Jan Kowalski <jan@example.org>", Mailbox::kAddress, "jan@example.org", "Jan Kowalski"},
      {"<jan@example.org>", Mailbox::kAddress, "jan@example.org", ""},
      {"\"Kowalski, Jan \\\"JK\\\"\" <jan@example.org>", Mailbox::kAddress, "jan@example.org",
       "Kowalski, Jan \"JK\""},
      {"\"a <b>\" <c@d>", Mailbox::kAddress, "c@d", "a <b>"},  // brackets in the quotes are text
      {"Bo <b@y.org> (work)", Mailbox::kAddress, "b@y.org", "Bo"},
      {"", Mailbox::kNoAddress, "", ""},
      {"   ", Mailbox::kNoAddress, "", ""},
      {"Bo <>", Mailbox::kNoAddress, "", "Bo"},
      {"Bo <b@y.org", Mailbox::kMalformed, "", ""},
      {"<a<b@y.org>", Mailbox::kMalformed, "", ""},
      {"<a@y.org>>", Mailbox::kMalformed, "", ""},
      {"<a@y.org> <b@y.org>", Mailbox::kMalformed, "", ""},
      {"a>b@y.org", Mailbox::kMalformed, "", ""},
      {"a@y.org\r\nRCPT TO:<evil@x>", Mailbox::kMalformed, "", ""},
      {"Bo <b@y.org\n>", Mailbox::kMalformed, "", ""},
  };
  // "@x.org" is 6 characters, so this address is exactly kMaxAddress long and the next one is a
  // single character over. The pair pins both sides of the limit, with and without brackets.
  const std::string longest = std::string(Mailbox::kMaxAddress - 6, 'a') + "@x.org";
  const std::string tooLong = "a" + longest;
  for (const Case& c : cases) {
    const Mailbox mailbox(c.text);
    EXPECT_EQ(mailbox.Kind(), c.kind) << c.text;
    EXPECT_EQ(mailbox.Address(), c.address) << c.text;
    // The address is checked in every row, so a malformed text must give an empty one. The name of
    // a malformed text is left open here, and the "" in those rows is only a filler.
    if (c.kind != Mailbox::kMalformed) {
      EXPECT_EQ(mailbox.Name(), c.name) << c.text;
    }
  }
  // No header line could hold a longer address whole.
  EXPECT_EQ(Mailbox("Bo <" + longest + ">").Kind(), Mailbox::kAddress);
  EXPECT_EQ(Mailbox(longest).Kind(), Mailbox::kAddress);
  EXPECT_EQ(Mailbox("Bo <" + tooLong + ">").Kind(), Mailbox::kMalformed);
  EXPECT_EQ(Mailbox(tooLong).Kind(), Mailbox::kMalformed);
}

// A header writes a display name as typed unless it holds, outside
// quotes, a sign that would make a reader take part of it for an address
// or a group: then it goes as one quoted string.
TEST(Mailbox, HeaderTextQuotesANameThatHoldsAddressSigns) {
  struct Case {
    const char* text;
    const char* header;
  };
  // Signs inside existing quotes or in round brackets leave the name as typed. In the last row the
  // @ stands outside the quotes, so the whole name becomes one quoted string, and its own quotes
  // and backslash each gain a backslash. Text after the address, such as (list), stays outside the
  // new quotes.
  const Case cases[] = {
      {"jan@example.org", "jan@example.org"},
      {"<jan@example.org>", "<jan@example.org>"},
      {"Jan Kowalski <jan@example.org>", "Jan Kowalski <jan@example.org>"},
      {"Jan K. Smith (work) <j@x.org> (home)", "Jan K. Smith (work) <j@x.org> (home)"},
      {"\"jan@home: Kowalski\" <j@x.org>", "\"jan@home: Kowalski\" <j@x.org>"},
      {"Jan \"J:K\" Smith <j@x.org>", "Jan \"J:K\" Smith <j@x.org>"},
      {"you@example.org  RCPT TO:<evil@x>", "\"you@example.org  RCPT TO:\" <evil@x>"},
      {"Kowalski, Jan <j@x.org>", "\"Kowalski, Jan\" <j@x.org>"},
      {"Team; all <t@x.org> (list)", "\"Team; all\" <t@x.org> (list)"},
      {"a>b <c@d>", "\"a>b\" <c@d>"},
      {"[info] <i@x.org>", "\"[info]\" <i@x.org>"},
      {"back\\slash \"and quote\" @ <b@x.org>", "\"back\\\\slash \\\"and quote\\\" @\" <b@x.org>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Mailbox(c.text).HeaderText(), c.header) << c.text;
}

// Pieces lose the blanks around them, and blank pieces are dropped, so " , ," gives an empty list
// rather than three mailboxes without an address.
TEST(Mailbox, ListSplitsAtCommasOutsideQuotesAndBrackets) {
  struct Case {
    const char* field;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"a@x.org, Bo <b@y.org>", {"a@x.org", "Bo <b@y.org>"}},
      {"a@x.org,b@y.org,  c@z.org ", {"a@x.org", "b@y.org", "c@z.org"}},
      {"\"Doe, Jane\" <j@x.org>, k@x.org", {"\"Doe, Jane\" <j@x.org>", "k@x.org"}},
      {"<a,b@x.org>", {"<a,b@x.org>"}},
      {"a@x.org, ", {"a@x.org"}},
      {" , ,", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts;
    for (const Mailbox& mailbox : Mailbox::List(c.field)) texts.push_back(mailbox.Text());
    EXPECT_EQ(texts, c.texts) << c.field;
  }
}
