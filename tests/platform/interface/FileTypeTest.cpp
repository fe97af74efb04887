// SPDX-License-Identifier: MIT
// File types from the shared MIME database, by name and by content.
#include "platform/interface/FileType.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempHome.h"

namespace {

TEST(FileType, ComesFromTheSharedDatabase) {
  TempHome home;
  struct Case {
    const char* name;
    // A std::string with an explicit length, because some contents hold zero bytes that would end
    // a C string early.
    std::string bytes;
    const char* type;
  };
  // The first two names have a known suffix; the third must be recognised by its content, and the
  // last by neither, which gives the general binary type.
  const Case cases[] = {
      {"notes.txt", "plain words\n", "text/plain"},
      {"report.pdf", "%PDF-1.4\n", "application/pdf"},
      {"picture-without-suffix", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "image/png"},
      {"data.velmo-unknown", std::string("\x00\x01\x02\xff", 4), "application/octet-stream"},
  };
  for (const Case& c : cases) {
    home.WriteFile(c.name, c.bytes);
    EXPECT_EQ(file_mime_type(home.Home() + "/" + c.name), c.type) << c.name;
  }
  // This file was never written, so there is no content to read.
  EXPECT_EQ(file_mime_type(home.Home() + "/gone.pdf"), "application/pdf") << "by its name alone";
}

}  // namespace
