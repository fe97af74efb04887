// SPDX-License-Identifier: MIT
#include "delivery/Encodings.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/textencoding/TextEncoding.h"

const uint32 EncodingTab[kEncodingCount] = {
    B_ISO1_CONVERSION,
    B_ISO2_CONVERSION,
    B_ISO3_CONVERSION,
    B_ISO4_CONVERSION,
    B_ISO5_CONVERSION,
    B_ISO6_CONVERSION,
    B_ISO7_CONVERSION,
    B_ISO8_CONVERSION,
    B_ISO9_CONVERSION,
    B_ISO10_CONVERSION,
    0,  // "Unicode UTF8": no conversion
    B_MAC_ROMAN_CONVERSION,
    B_SJIS_CONVERSION,
    B_EUC_CONVERSION,
};

const char* const EncodingLabel[kEncodingCount] = {
    "ISO-8859-1",   "ISO-8859-2",      "ISO-8859-3", "ISO-8859-4",         "ISO-8859-5",
    "ISO-8859-6",   "ISO-8859-7",      "ISO-8859-8", "ISO-8859-9",         "ISO-8859-10",
    "Unicode UTF8", "Macintosh Roman", "Shift-JIS",  "Extended Unix Code",
};

const char* const EncodingMimeName[kEncodingCount] = {
    "ISO-8859-1", "ISO-8859-2", "ISO-8859-3",  "ISO-8859-4", "ISO-8859-5", "ISO-8859-6", "ISO-8859-7",
    "ISO-8859-8", "ISO-8859-9", "ISO-8859-10", "UTF-8",      "macintosh",  "Shift_JIS",  "EUC-JP",
};

BString EncodingLabelWithName(int32 row) {
  assert(row >= 0 && row < kEncodingCount);
  BString text(EncodingLabel[row]);
  if (strcmp(EncodingLabel[row], EncodingMimeName[row]) != 0) text << " (" << EncodingMimeName[row] << ")";
  return text;
}

namespace {

constexpr char kSubstitute = 0x1A;  // ASCII SUB
// Room for the longest character, so that every call makes progress.
constexpr int32 kSlack = 4;

}  // namespace

// Converts straight into the target's bytes, in one call for every set
// whose text never grows (a UTF-8 character is at least as long as its
// code in ISO-8859, Macintosh and Shift-JIS); EUC-JP, whose three-byte
// codes can stand for two-byte characters, takes more rounds, each sized
// by what is left.
int32 TextConvert(unsigned long conversion, const char* source, BString* target) {
  const int32 length = int32(strlen(source));
  int32 position = 0, written = target->Length(), substitutes = 0;
  while (position < length) {
    const int32 room = length - position + kSlack;
    char* buffer = target->LockBuffer(written + room);
    int32 sourceLength = length - position, converted = room, state = 0, lost = 0;
    convert_from_utf8(uint32(conversion), source + position, &sourceLength, buffer + written, &converted,
                      &state, kSubstitute, &lost);
    position += sourceLength;
    written += converted;
    substitutes += lost;
    if (sourceLength == 0) break;  // an unknown conversion never advances
  }
  target->UnlockBuffer(written);
  return substitutes;
}
