// SPDX-License-Identifier: MIT
#include "platform/textencoding/TextEncoding.h"

#include <iconv.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/textencoding/CharsetTable.h"

namespace {

// iconv's names of the sets, indexed by conversion constant.
constexpr std::array<const char*, 13> kCharsetNames = {
    "ISO-8859-1", "ISO-8859-2", "ISO-8859-3",  "ISO-8859-4", "ISO-8859-5", "ISO-8859-6", "ISO-8859-7",
    "ISO-8859-8", "ISO-8859-9", "ISO-8859-10", "MACINTOSH",  "SHIFT_JIS",  "EUC-JP",
};

// The table of a set, read from iconv on first use; shared by every
// thread, since it never changes afterwards.
const CharsetTable& TableFor(uint32 conversion) {
  static std::array<std::once_flag, kCharsetNames.size()> once;
  static std::array<std::unique_ptr<CharsetTable>, kCharsetNames.size()> tables;
  std::call_once(once[conversion], [conversion] {
    tables[conversion] = std::make_unique<CharsetTable>(kCharsetNames[conversion]);
  });
  return *tables[conversion];
}

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// Decodes the well-formed UTF-8 character at text (RFC 3629 4: no overlong
// forms, no surrogates, nothing above U+10FFFF) into codePoint. Returns its
// length, or 0 when the bytes there do not form one within available.
size_t Decode(const unsigned char* text, size_t available, uint32_t* codePoint) {
  const unsigned char lead = text[0];
  if (lead < 0x80) {
    *codePoint = lead;
    return 1;
  }
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (InRange(lead, 0xC2, 0xDF)) length = 2;
  else if (InRange(lead, 0xE0, 0xEF)) length = 3;
  else if (InRange(lead, 0xF0, 0xF4)) length = 4;
  else return 0;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  if (available < length || !InRange(text[1], low, high)) return 0;
  uint32_t value = lead & (0x7F >> length);
  for (size_t k = 1; k < length; k++) {
    if (!InRange(text[k], 0x80, 0xBF)) return 0;
    value = (value << 6) | (text[k] & 0x3F);
  }
  *codePoint = value;
  return length;
}

struct Cursor {
  const unsigned char* in;
  const unsigned char* inEnd;
  char* out;
  char* outEnd;
  int64_t substitutes;
};

constexpr uint64_t kHighBits = 0x8080808080808080u;

// Copies whole words of ASCII while both sides have room for one.
void CopyAscii(const unsigned char*& in, const unsigned char* inEnd, char*& out, char* outEnd) {
  while (inEnd - in >= 8 && outEnd - out >= 8) {
    uint64_t word;
    memcpy(&word, in, sizeof word);
    if (word & kHighBits) return;
    memcpy(out, &word, sizeof word);
    in += 8;
    out += 8;
  }
}

// Converts character by character until the source ends or the next
// character does not fit; a character the set lacks, and each byte of
// malformed input, becomes substitute.
//
// Works on local copies of the cursor: the stores through a char pointer
// could alias it and would otherwise force a reload per character. An
// entry keeps its bytes lowest first, so on a little-endian machine with
// room for four bytes it is stored whole and the cursor moves by its count.
void Convert(const CharsetTable& table, Cursor& at, char substitute) {
  const uint32_t substituteEntry = CharsetTable::kPresent | uint32_t(1) << 24 | uint8_t(substitute);
  constexpr bool kLittleEndian = std::endian::native == std::endian::little;
  const bool asciiIsItself = table.AsciiIsItself();
  const uint32_t* const plane = table.Plane();
  const unsigned char* in = at.in;
  const unsigned char* const inEnd = at.inEnd;
  char* out = at.out;
  char* const outEnd = at.outEnd;
  int64_t substitutes = 0;
  while (in < inEnd) {
    if (asciiIsItself && *in < 0x80) {
      // Whole words, then the bytes before the next character that is not
      // ASCII, so a run costs one failed word test at most.
      CopyAscii(in, inEnd, out, outEnd);
      while (in < inEnd && out < outEnd && *in < 0x80) *out++ = char(*in++);
      if (in == inEnd || *in < 0x80) break;  // the end, or no room left
    }
    uint32_t codePoint = *in;
    size_t length = 1;
    if (codePoint >= 0x80) {
      // The two-byte form of most accented letters, decoded inline.
      if (codePoint >= 0xC2 && codePoint <= 0xDF && inEnd - in >= 2 && (in[1] & 0xC0) == 0x80) {
        codePoint = (codePoint & 0x1F) << 6 | (in[1] & 0x3F);
        length = 2;
      } else {
        length = Decode(in, size_t(inEnd - in), &codePoint);
      }
    }
    uint32_t entry = length == 0 ? 0 : codePoint < 0x10000 ? plane[codePoint] : table.Entry(codePoint);
    if (entry == 0) {
      entry = substituteEntry;
      substitutes++;
    }
    const size_t count = CharsetTable::Count(entry);
    if (kLittleEndian && outEnd - out >= 4) {
      memcpy(out, &entry, 4);
    } else {
      if (size_t(outEnd - out) < count) {
        substitutes -= entry == substituteEntry;
        break;
      }
      for (size_t k = 0; k < count; k++) out[k] = char(entry >> (8 * k));
    }
    out += count;
    in += length ? length : 1;
  }
  at.in = in;
  at.out = out;
  at.substitutes = substitutes;
}

}  // namespace

status_t convert_from_utf8(uint32 conversion, const char* src, int32* srcLen, char* dst, int32* dstLen,
                           int32* /*state*/, char substitute, int32* substitutes) {
  if (substitutes) *substitutes = 0;
  if (!srcLen || !dstLen) return B_BAD_VALUE;
  const int32 sourceLength = *srcLen, room = *dstLen;
  *srcLen = *dstLen = 0;
  if (!src || !dst || conversion >= kCharsetNames.size() || sourceLength < 0 || room < 0) return B_BAD_VALUE;
  const CharsetTable& table = TableFor(conversion);
  if (table.Empty()) return B_ERROR;
  const auto* source = reinterpret_cast<const unsigned char*>(src);
  Cursor at{source, source + sourceLength, dst, dst + room, 0};
  Convert(table, at, substitute);
  *srcLen = int32(at.in - source);
  *dstLen = int32(at.out - dst);
  if (substitutes) *substitutes = int32(at.substitutes);
  return B_OK;
}

status_t convert_to_utf8(uint32 conversion, const char* src, int32* srcLen, char* dst, int32* dstLen,
                         int32* /*state*/, char substitute) {
  if (!srcLen || !dstLen) return B_BAD_VALUE;
  const int32 sourceLength = *srcLen, room = *dstLen;
  *srcLen = *dstLen = 0;
  if (!src || !dst || conversion >= kCharsetNames.size() || sourceLength < 0 || room < 0) return B_BAD_VALUE;
  const iconv_t converter = iconv_open("UTF-8", kCharsetNames[conversion]);
  if (converter == iconv_t(-1)) return B_ERROR;
  char* in = const_cast<char*>(src);
  size_t inLeft = size_t(sourceLength);
  char* out = dst;
  size_t outLeft = size_t(room);
  while (inLeft > 0 && iconv(converter, &in, &inLeft, &out, &outLeft) == size_t(-1)) {
    // A byte that starts no character of the set: the substitute instead.
    if (errno != EILSEQ || outLeft == 0) break;
    *out++ = substitute;
    outLeft--;
    in++;
    inLeft--;
  }
  iconv_close(converter);
  *srcLen = int32(in - src);
  *dstLen = int32(out - dst);
  return B_OK;
}
