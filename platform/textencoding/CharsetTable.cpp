// SPDX-License-Identifier: MIT
#include "platform/textencoding/CharsetTable.h"

#include <iconv.h>

namespace {

// Fills the table by running each covered code point through one iconv descriptor and packing the
// bytes it yields into a 32-bit entry; surrogates, which are not characters, get 0 without a call.
bool IsSurrogate(uint32_t codePoint) { return codePoint >= 0xD800 && codePoint <= 0xDFFF; }

// codePoint through cd into entry form; 0 when the set lacks it.
uint32_t EntryFor(iconv_t cd, uint32_t codePoint) {
  char in[4] = {char(codePoint), char(codePoint >> 8), char(codePoint >> 16), 0};  // UTF-32LE
  char out[8];
  char* inPointer = in;
  char* outPointer = out;
  size_t inLeft = sizeof in, outLeft = sizeof out;
  if (iconv(cd, &inPointer, &inLeft, &outPointer, &outLeft) == size_t(-1)) {
    // Puts the descriptor back in its initial state, so a refused character cannot affect the next
    // one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return 0;
  }
  const size_t length = sizeof out - outLeft;
  if (length > CharsetTable::kMaxBytes) return 0;
  uint32_t entry = CharsetTable::kPresent | uint32_t(length) << 24;
  // For example, the bytes 0x82 0xA0 make the entry 0x8200A082.
  for (size_t k = 0; k < length; k++) entry |= uint32_t(uint8_t(out[k])) << (8 * k);
  return entry;
}

}  // namespace

CharsetTable::CharsetTable(const char* charset) {
  iconv_t cd = iconv_open(charset, "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return;
  fEntries.reserve(kPlaneSize + kTagsCount);
  // Entry() uses the code point as the index, so surrogates must still take a slot.
  for (uint32_t codePoint = 0; codePoint < kPlaneSize; codePoint++)
    fEntries.push_back(IsSurrogate(codePoint) ? 0 : EntryFor(cd, codePoint));
  for (uint32_t codePoint = kTagsFirst; codePoint < kTagsFirst + kTagsCount; codePoint++)
    fEntries.push_back(EntryFor(cd, codePoint));
  iconv_close(cd);
  fAsciiIsItself = true;
  for (uint32_t c = 0; c < 0x80; c++) fAsciiIsItself &= fEntries[c] == (kPresent | uint32_t(1) << 24 | c);
}
