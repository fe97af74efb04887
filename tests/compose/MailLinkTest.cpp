#include <gtest/gtest.h>

#include "compose/MailLink.h"

namespace {

struct LinkCase {
  const char* link;
  const char* to;
  const char* subject;
  const char* body;
};

const LinkCase kCases[] = {
    // The worked examples users and other programs rely on.
    {"mailto:sales", "sales", "", ""},
    {"mailto:sales?", "sales", "", ""},
    {"mailto:sales+team", "sales team", "", ""},
    {"mailto:sales?subject=Price+list", "sales", "Price list", ""},
    {"mailto:sales?body=Please+call", "sales", "", "Please call"},
    {"mailto:sales?subject=Offer&body=Hello", "sales", "Offer", "Hello"},
    {"MAILTO:sales?BODY=Hello&SUBJECT=Offer", "sales", "Offer", "Hello"},
    {"mailto:sales?subject=Hi&body=Thanks&cc=boss", "sales", "Hi", "Thankscc=boss"},
    {"mailto:sales?cc=boss&subject=Hi", "sales", "Hi", ""},
    {"mailto:sales?subject=Why?&body=Because", "sales", "Why", "Because"},
    {"mailto:sales?subject=50%25+off", "sales", "50%25 off", ""},
    {"mailto:sales?body=fish&chips", "sales", "", ""},
    {"mailto:sales?subject=Hi&", "sales", "Hi&", ""},
    {"mailto:sales?subject=x&subject=y", "sales", "y", ""},
    {"mailto:sales?body=x&body=y", "sales", "", "y"},
    {"mailto:?subject=Hi", "", "Hi", ""},
    {"mailto:", "", "", ""},
    // Edges that follow from the rules.
    {"mailto:a??", "a", "", ""},                        // "?" never survives
    {"mailto:a?subject=", "a", "", ""},                 // empty value
    {"mailto:a?Subject=Keep+Case", "a", "Keep Case", ""},
    {"mailto:a?x=1&y=2&body=z", "a", "", ""},           // second piece is "y=2body=z"
    {"mailto:a?body=1&subject=2&subject=3", "a", "2subject=3", "1"},
    {"xxxxxxxto", "to", "", ""},                        // the scheme is skipped unchecked
    {"mailto", "", "", ""},                             // shorter than the scheme
    {"", "", "", ""},
};

}  // namespace

TEST(MailLink, SplitsEveryCaseAsTheRulesSay) {
  for (const LinkCase& c : kCases) {
    MailLink link = MailLink::Parse(c.link);
    EXPECT_STREQ(link.to.String(), c.to) << c.link;
    EXPECT_STREQ(link.subject.String(), c.subject) << c.link;
    EXPECT_STREQ(link.body.String(), c.body) << c.link;
  }
  EXPECT_STREQ(MailLink::Parse(nullptr).to.String(), "");
}
