#include "delivery/Encodings.h"

#include <algorithm>
#include <cstring>

#include "platform/textencoding/TextEncoding.h"

const uint32 EncodingTab[kEncodingCount] = {
    B_ISO1_CONVERSION, B_ISO2_CONVERSION, B_ISO3_CONVERSION, B_ISO4_CONVERSION,
    B_ISO5_CONVERSION, B_ISO6_CONVERSION, B_ISO7_CONVERSION, B_ISO8_CONVERSION,
    B_ISO9_CONVERSION, B_ISO10_CONVERSION,
    0,  // "Unicode UTF8": no conversion
    B_MAC_ROMAN_CONVERSION, B_SJIS_CONVERSION, B_EUC_CONVERSION,
};

const char* const EncodingLabel[kEncodingCount] = {
    "ISO-8859-1", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4",  "ISO-8859-5",
    "ISO-8859-6", "ISO-8859-7", "ISO-8859-8", "ISO-8859-9",  "ISO-8859-10",
    "Unicode UTF8", "Macintosh Roman", "Shift-JIS", "Extended Unix Code",
};

const char* const EncodingMimeName[kEncodingCount] = {
    "ISO-8859-1", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5",
    "ISO-8859-6", "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "ISO-8859-10",
    "UTF-8",      "macintosh",  "Shift_JIS",  "EUC-JP",
};

namespace {

constexpr int32 kChunkSize = 32;
constexpr char kSubstitute = 0x1A;  // ASCII SUB

}  // namespace

// Every set here writes U+001A as the byte 0x1A and uses that byte for
// nothing else (no multi-byte character of Shift-JIS or EUC-JP holds a
// byte below 0x40), so the substitutes are the 0x1A bytes written beyond
// those the source held.
int32 TextConvert(unsigned long conversion, const char* source, BString* target) {
  const int32 length = int32(strlen(source));
  char chunk[kChunkSize + 1];
  int64 substitutes = 0;
  for (int32 position = 0; position < length;) {
    int32 sourceLength = length - position, chunkLength = kChunkSize, state = 0;
    convert_from_utf8(uint32(conversion), source + position, &sourceLength, chunk, &chunkLength,
                      &state, kSubstitute);
    if (sourceLength == 0) break;  // an unknown conversion never advances
    substitutes += std::count(chunk, chunk + chunkLength, kSubstitute) -
                   std::count(source + position, source + position + sourceLength, kSubstitute);
    position += sourceLength;
    chunk[chunkLength] = '\0';
    target->Append(chunk, chunkLength);
  }
  return int32(substitutes);
}
