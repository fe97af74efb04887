// SPDX-License-Identifier: MIT
// Conversion of UTF-8 text into the legacy character sets of outgoing mail.
#pragma once

#include "platform/support/SupportDefs.h"

// The conversion constants; their values are stored in settings files.
enum : uint32 {
  B_ISO1_CONVERSION = 0,   // ISO-8859-1
  B_ISO2_CONVERSION = 1,   // ISO-8859-2
  B_ISO3_CONVERSION = 2,   // ISO-8859-3
  B_ISO4_CONVERSION = 3,   // ISO-8859-4
  B_ISO5_CONVERSION = 4,   // ISO-8859-5
  B_ISO6_CONVERSION = 5,   // ISO-8859-6
  B_ISO7_CONVERSION = 6,   // ISO-8859-7
  B_ISO8_CONVERSION = 7,   // ISO-8859-8
  B_ISO9_CONVERSION = 8,   // ISO-8859-9
  B_ISO10_CONVERSION = 9,  // ISO-8859-10
  B_MAC_ROMAN_CONVERSION = 10,
  B_SJIS_CONVERSION = 11,  // Shift-JIS
  B_EUC_CONVERSION = 12,   // EUC-JP
};

// Converts UTF-8 text from src into the character set that conversion
// names, writing into dst.
//
// srcLen: in, the bytes of src to read; out, the bytes consumed.
// dstLen: in, the room in dst; out, the bytes written. No NUL is added;
//         bytes of the room past those written may have been changed.
// state:  kept for callers of stateful sets; every set here is stateless,
//         so it is neither read nor written and may be null.
// substitute: the byte written for a character the set lacks and for each
//         byte that is not part of a well-formed UTF-8 character
//         (RFC 3629 4), so malformed input still makes progress.
// substitutes: when not null, receives how many substitute bytes were
//         written (0 on failure).
//
// Whole characters only: it stops before the first character whose
// conversion would not fit in what is left of dst. With room for three
// bytes (the longest character of these sets) it consumes at least one
// character whenever src has any left.
//
// Returns B_OK; B_BAD_VALUE for an unknown conversion or a null pointer
// other than state; B_ERROR when the system lacks the character set. On
// failure both lengths that are not null come back as 0.
//
// The mappings are iconv's (glibc), read into a table per set on its first
// use, which takes a few milliseconds. Runs of ASCII are copied eight
// bytes at a time. Thread-safe.
status_t convert_from_utf8(uint32 conversion, const char* src, int32* srcLen, char* dst, int32* dstLen,
                           int32* state, char substitute, int32* substitutes = nullptr);

// Converts text in the character set that conversion names into UTF-8,
// the other way of convert_from_utf8, with the same arguments: srcLen and
// dstLen in and out, state unused, substitute written (as itself, one
// byte) for each byte sequence that is no character of the set. Whole
// characters only; with room for four bytes it consumes at least one
// character whenever src has any left, and a sequence cut short at the
// end of src is left for the next call. Returns B_OK; B_BAD_VALUE for an
// unknown conversion or a null pointer other than state; B_ERROR when the
// system lacks the set; both lengths are then 0. Carried by iconv (glibc);
// thread-safe.
status_t convert_to_utf8(uint32 conversion, const char* src, int32* srcLen, char* dst, int32* dstLen,
                         int32* state, char substitute);
