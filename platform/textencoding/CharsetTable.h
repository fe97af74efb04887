// SPDX-License-Identifier: MIT
// The encoded form of every character of one character set, read once from
// iconv.
//
// Converting through a table instead of calling iconv for every small
// piece of text keeps chunked conversion as fast as one whole-buffer call;
// the bytes are iconv's own. The table covers the Basic Multilingual Plane
// and the tag characters U+E0000 to U+E007F, which glibc's converters take
// without writing anything; iconv gives no other character beyond U+FFFF
// in the sets served here (ISO-8859-1 to -10, MACINTOSH, SHIFT_JIS,
// EUC-JP).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CharsetTable {
 public:
  // The longest encoded character: three bytes (EUC-JP's JIS X 0212).
  static constexpr size_t kMaxBytes = 3;
  // Set in every entry of a character that the set has.
  static constexpr uint32_t kPresent = uint32_t(1) << 31;

  // Reads charset (an iconv name; the caller keeps it). Empty() when
  // iconv does not know it.
  explicit CharsetTable(const char* charset);

  bool Empty() const { return fEntries.empty(); }
  // True when every ASCII character is its own single byte in the set, so
  // a run of ASCII can be copied as it is.
  bool AsciiIsItself() const { return fAsciiIsItself; }
  // Entry() of the code points below U+10000, indexed by code point; valid
  // while the table lives, when it is not Empty().
  const uint32_t* Plane() const { return fEntries.data(); }

  // The encoded form of codePoint: 0 when the set lacks the character,
  // else kPresent, the count of its bytes (0 to kMaxBytes) in bits 24 and
  // 25, and the bytes in the low three bytes, the first byte lowest.
  uint32_t Entry(uint32_t codePoint) const {
    if (fEntries.empty()) return 0;
    if (codePoint < kPlaneSize) return fEntries[codePoint];
    if (codePoint - kTagsFirst < kTagsCount) return fEntries[kPlaneSize + codePoint - kTagsFirst];
    return 0;
  }
  static size_t Count(uint32_t entry) { return (entry >> 24) & 3; }

 private:
  static constexpr uint32_t kPlaneSize = 0x10000;  // U+0000 to U+FFFF
  static constexpr uint32_t kTagsFirst = 0xE0000;  // the tag characters
  static constexpr uint32_t kTagsCount = 0x80;

  // Entry() of each BMP code point, then of each tag character.
  std::vector<uint32_t> fEntries;
  bool fAsciiIsItself = false;
};
