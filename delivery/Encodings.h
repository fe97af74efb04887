// SPDX-License-Identifier: MIT
// The character sets offered for outgoing text, and the conversion of UTF-8
// text into one of them.
#pragma once

#include "platform/support/BString.h"
#include "platform/support/SupportDefs.h"

// Rows of the two tables. The stored "encoding" setting is a row number,
// so the order never changes.
constexpr int32 kEncodingCount = 14;
// The row that means "send the UTF-8 text unchanged"; its EncodingTab
// entry is never used.
constexpr int32 kNoConversionIndex = 10;

// The conversion constant of each row, as convert_from_utf8 takes it.
extern const uint32 EncodingTab[kEncodingCount];
// The label of each row, as the configuration window's menu shows it.
extern const char* const EncodingLabel[kEncodingCount];
// The IANA name of each row's character set, as a message declares it in
// its Content-Type and encoded-words (RFC 2045 5.1, RFC 2047 2).
extern const char* const EncodingMimeName[kEncodingCount];

// The label of row with its MIME name beside it, where the two differ
// ("Extended Unix Code (EUC-JP)", but "ISO-8859-1"): how a text names the
// set to a user, who may know it only by the name mail programs show.
// row: 0 to kEncodingCount - 1 (asserted).
BString EncodingLabelWithName(int32 row);

// Appends source (NUL-terminated UTF-8; the caller keeps it) converted by
// conversion (an EncodingTab value) to target, which it does not clear.
// A character the set lacks, and each malformed byte, becomes the byte
// 0x1A (ASCII SUB). Returns how many such substitutes it wrote, so the
// caller can refuse to send a text that lost characters. An unknown
// conversion appends nothing and returns 0. Knows nothing of
// kNoConversionIndex: the caller tests for it.
int32 TextConvert(unsigned long conversion, const char* source, BString* target);
