// SPDX-License-Identifier: MIT
// Sizes as the form shows them.
#include "common/SizeText.h"

#include <gtest/gtest.h>

namespace {

TEST(SizeText, BinaryUnitsWithOneDecimalBelowTen) {
  struct Case {
    uint64 bytes;
    const char* text;
  };
  // The edges are where rounding changes the form: 10189 / 1024 is 9.9502, which would round to
  // 10.0, so the decimal goes; 1048064 / 1024 is 1023.5, which would round to 1024, so the next
  // unit takes over.
  const Case cases[] = {
      {0, "0 bytes"},
      {1, "1 byte"},
      {1023, "1023 bytes"},
      {1024, "1.0 KiB"},
      {1536, "1.5 KiB"},
      {10188, "9.9 KiB"},
      {10189, "10 KiB"},
      {340 * 1024, "340 KiB"},
      {1048063, "1023 KiB"},
      {1048064, "1.0 MiB"},
      {uint64(1.2 * 1024 * 1024), "1.2 MiB"},
      {20 * 1024 * 1024, "20 MiB"},
      {uint64(3.4 * 1024 * 1024 * 1024), "3.4 GiB"},
      {uint64(5) << 50, "5120 TiB"},
  };
  for (const Case& c : cases) EXPECT_STREQ(SizeText(c.bytes).String(), c.text) << c.bytes;
}

}  // namespace
