// SPDX-License-Identifier: MIT
// Basic integer types and the status codes every platform call returns.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;

// A status result: B_OK (zero) on success, a negative code on failure.
typedef int32 status_t;
// A field type in a BMessage, a four-character code.
typedef uint32 type_code;

// Status codes. The values are this platform's own; callers compare with
// the names, never with the numbers.
enum : status_t {
  B_OK = 0,
  B_ERROR = -1,
  B_NO_MEMORY = -0x7fff0000,
  B_BAD_VALUE,
  B_BAD_TYPE,
  B_BAD_INDEX,
  B_NAME_NOT_FOUND,
  B_NAME_IN_USE,
  B_NO_INIT,
  B_TIMED_OUT,
  B_INTERRUPTED,
  B_WOULD_BLOCK,
  B_BAD_DATA,
  B_MISMATCHED_VALUES,
  B_NOT_ALLOWED,
  B_BAD_PORT_ID,
  B_ENTRY_NOT_FOUND,
  B_FILE_ERROR,
  B_FILE_EXISTS,
  B_PERMISSION_DENIED,
  B_IO_ERROR,
  B_DEVICE_FULL,
  B_NOT_A_DIRECTORY,
  B_IS_A_DIRECTORY,
  B_LINK_LIMIT,
  B_BUFFER_OVERFLOW,
  B_UNSUPPORTED,
  B_CONNECTION_CLOSED,  // the peer ended the stream before what was awaited
};

// Builds a four-character code from its four ASCII bytes, read big-endian:
// 'SAVE' is 0x53415645.
constexpr uint32 four_char_code(const char (&code)[5]) {
  return (uint32(uint8(code[0])) << 24) | (uint32(uint8(code[1])) << 16) | (uint32(uint8(code[2])) << 8) |
         uint32(uint8(code[3]));
}

// A readable text for a status code, for logs and test failures.
const char* strerror_status(status_t status);
