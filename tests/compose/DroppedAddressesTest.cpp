// SPDX-License-Identifier: MIT
// The recipients of drops, as a browser and an address book make them.
#include "compose/DroppedAddresses.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/app/AppDefs.h"
#include "platform/app/BMessage.h"

namespace {

// Builds drag messages out of MIME types and their bytes, has DroppedAddresses::Read take the
// recipients from them, and compares its lists with a table. Each row becomes one message through
// Drop, so a row can offer the same card under several types. The type decides as well as the
// bytes: a mailto link under text/plain yields nothing, while under text/uri-list it fills the
// lists.
constexpr char kDora[] = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Dora\r\nEMAIL:dora@example.org\r\nEND:VCARD\r\n";

BMessage Drop(const std::vector<std::pair<std::string, std::string>>& formats) {
  BMessage drop(B_SIMPLE_DATA);
  // The MIME type itself is the field name. The size leaves out the string's closing NUL, so a
  // reader has to go by the length.
  for (const auto& [type, bytes] : formats)
    drop.AddData(type.c_str(), B_MIME_TYPE, bytes.data(), ssize_t(bytes.size()));
  return drop;
}

TEST(DroppedAddresses, LinksAndCardsGiveTheirAddressesAndNothingElseDoes) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> formats;
    std::string to, cc, bcc, cards;
  };
  const Case cases[] = {
      {"a link with every line",
       {{"text/uri-list", "mailto:bob@example.org?CC=boss@example.org&bcc=h%40example.org&subject=Gone\r\n"}},
       "bob@example.org",
       "boss@example.org",
       "h@example.org",
       ""},
      {"two links, a comment and a web page",
       {{"text/uri-list",
         "# from a "
         "page\r\nMAILTO:a@example.org\r\nhttps://example.org/\r\nmailto:b@example.org?cc=c@example.org"}},
       "a@example.org, b@example.org",
       "c@example.org",
       "",
       ""},
      {"a card", {{"text/vcard", kDora}}, "", "", "", "dora@example.org"},
      {"one card under two types",
       {{"text/x-vcard", kDora}, {"text/directory", kDora}},
       "",
       "",
       "",
       "dora@example.org"},
      {"local files", {{"text/uri-list", "file:///tmp/a.txt\r\n"}}, "", "", "", ""},
      {"plain text", {{"text/plain", "mailto:bob@example.org"}}, "", "", "", ""},
      {"a broken card", {{"text/vcard", "BEGIN:VCARD\r\nEMAIL:x@example.org\r\n"}}, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BMessage drop = Drop(c.formats);
    const DroppedAddresses read = DroppedAddresses::Read(&drop);
    EXPECT_EQ(read.to.String(), c.to);
    EXPECT_EQ(read.cc.String(), c.cc);
    EXPECT_EQ(read.bcc.String(), c.bcc);
    EXPECT_EQ(read.cards.String(), c.cards);
    // A card alone counts as content: its row has empty to, cc and bcc, yet IsEmpty() must be
    // false.
    EXPECT_EQ(read.IsEmpty(), c.to.empty() && c.cc.empty() && c.bcc.empty() && c.cards.empty());
  }
}

}  // namespace
