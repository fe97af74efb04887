// SPDX-License-Identifier: MIT
// Text of the legacy sets into UTF-8: whole characters, a substitute for
// bytes that are no character, and the lengths as the caller reads them.
#include <gtest/gtest.h>

#include <string>

#include "platform/textencoding/TextEncoding.h"

namespace {

TEST(ConvertToUtf8, ConvertsWholeCharactersAndSubstitutesWhatIsNone) {
  struct Case {
    const char* what;
    uint32 conversion;
    std::string source;
    int32 room;
    status_t status;
    int32 consumed;
    std::string written;
  };
  const Case cases[] = {
      {"Latin-1", B_ISO1_CONVERSION, "caf\xe9", 16, B_OK, 4, "café"},
      {"Shift-JIS", B_SJIS_CONVERSION, "\x93\xfa\x96\x7b", 16, B_OK, 4, "日本"},
      {"EUC-JP", B_EUC_CONVERSION, "\xc6\xfc\xcb\xdc", 16, B_OK, 4, "日本"},
      {"a byte that starts no character", B_SJIS_CONVERSION,
       "a\xa0"
       "b",
       16, B_OK, 3, "a?b"},
      {"a character cut at the end is left", B_SJIS_CONVERSION, "a\x93", 16, B_OK, 1, "a"},
      {"only whole characters fit", B_ISO1_CONVERSION, "\xe9\xe9", 3, B_OK, 1, "é"},
      {"an unknown conversion", 99, "abc", 16, B_BAD_VALUE, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out(size_t(c.room), '\0');
    int32 consumed = int32(c.source.size()), written = c.room;
    EXPECT_EQ(convert_to_utf8(c.conversion, c.source.data(), &consumed, out.data(), &written, nullptr, '?'),
              c.status);
    EXPECT_EQ(consumed, c.consumed);
    out.resize(size_t(written));
    EXPECT_EQ(out, c.written);
  }
}

}  // namespace
