// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "config/MakeListString.h"

TEST(MakeListString, FitsTheNicknameToTenCharacters) {
  struct Case {
    const char* nick;
    const char* host;
    int32 port;
    const char* line;
  };
  const Case cases[] = {
      {"work", "10.0.0.2", 25, "work        10.0.0.2:25"},
      {"", "h", 25, "            h:25"},
      {"exactly10!", "h", 587, "exactly10!  h:587"},
      {"eleven_char", "h", 25, "eleven_c..  h:25"},
      // Twelve characters, several of them two or three bytes long: cut
      // after eight whole characters.
      {"\xC3\xA9t\xC3\xA9-\xE6\xBC\xA2\xE5\xAD\x97-abcd", "h", 25,
       "\xC3\xA9t\xC3\xA9-\xE6\xBC\xA2\xE5\xAD\x97-a..  h:25"},
      // Ten multi-byte characters are exactly the column: no padding.
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "h", 25,
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9  h:25"},
      {"zero", "h", 0, "zero        h:0"},
      {"neg", "h", -5, "neg         h:-5"},
  };
  for (const Case& c : cases) {
    BString nick(c.nick), host(c.host);
    EXPECT_STREQ(MakeListString(&nick, &host, c.port).String(), c.line) << c.nick;
    EXPECT_STREQ(nick.String(), c.nick);
  }
}
