// SPDX-License-Identifier: MIT
#include "delivery/Mailbox.h"

#include <gtest/gtest.h>

// Three outcomes are told apart. Empty brackets or blank text mean kNoAddress, and "Bo <>" still
// gives the name "Bo". Unbalanced, nested or repeated brackets mean kMalformed, with an empty
// address. So do the rows with a line end in them, because a line end also ends an SMTP command.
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
  for (const Case& c : cases) {
    const Mailbox mailbox(c.text);
    EXPECT_EQ(mailbox.Kind(), c.kind) << c.text;
    EXPECT_EQ(mailbox.Address(), c.address) << c.text;
    // The empty names in the kMalformed rows are not compared; what Name() gives there is left
    // open.
    if (c.kind != Mailbox::kMalformed) {
      EXPECT_EQ(mailbox.Name(), c.name) << c.text;
    }
  }
}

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
    // Text() is the entry with the blanks around it removed but its quotes and brackets kept.
    for (const Mailbox& mailbox : Mailbox::List(c.field)) texts.push_back(mailbox.Text());
    EXPECT_EQ(texts, c.texts) << c.field;
  }
}
