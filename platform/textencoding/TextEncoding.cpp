#include "platform/textencoding/TextEncoding.h"

#include <array>
#include <memory>
#include <mutex>

#include "platform/textencoding/CharsetTable.h"

namespace {

// iconv's names of the sets, indexed by conversion constant.
constexpr std::array<const char*, 13> kCharsetNames = {
    "ISO-8859-1", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5",
    "ISO-8859-6", "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "ISO-8859-10",
    "MACINTOSH",  "SHIFT_JIS",  "EUC-JP",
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
};

// Converts character by character until the source ends or the next
// character does not fit; a character the set lacks, and each byte of
// malformed input, becomes substitute.
//
// Works on local copies of the cursor: the stores through a char pointer
// could alias it and would otherwise force a reload per character.
void Convert(const CharsetTable& table, Cursor& at, char substitute) {
  const uint32_t substituteEntry = CharsetTable::kPresent | uint32_t(1) << 24 | uint8_t(substitute);
  const unsigned char* in = at.in;
  const unsigned char* const inEnd = at.inEnd;
  char* out = at.out;
  char* const outEnd = at.outEnd;
  while (in < inEnd) {
    uint32_t codePoint = *in;
    const size_t length = codePoint < 0x80 ? 1 : Decode(in, size_t(inEnd - in), &codePoint);
    uint32_t entry = length ? table.Entry(codePoint) : 0;
    if (entry == 0) entry = substituteEntry;
    const size_t count = CharsetTable::Count(entry);
    if (size_t(outEnd - out) < count) break;
    for (size_t k = 0; k < count; k++) out[k] = char(entry >> (8 * k));
    out += count;
    in += length ? length : 1;
  }
  at.in = in;
  at.out = out;
}

}  // namespace

status_t convert_from_utf8(uint32 conversion, const char* src, int32* srcLen, char* dst,
                           int32* dstLen, int32* /*state*/, char substitute) {
  if (!srcLen || !dstLen) return B_BAD_VALUE;
  const int32 sourceLength = *srcLen, room = *dstLen;
  *srcLen = *dstLen = 0;
  if (!src || !dst || conversion >= kCharsetNames.size() || sourceLength < 0 || room < 0)
    return B_BAD_VALUE;
  const CharsetTable& table = TableFor(conversion);
  if (table.Empty()) return B_ERROR;
  const auto* source = reinterpret_cast<const unsigned char*>(src);
  Cursor at{source, source + sourceLength, dst, dst + room};
  Convert(table, at, substitute);
  *srcLen = int32(at.in - source);
  *dstLen = int32(at.out - dst);
  return B_OK;
}
