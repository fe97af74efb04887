// SPDX-License-Identifier: MIT
// Constants of the storage family: open modes and buffer lengths.
#pragma once

#include "platform/support/SupportDefs.h"

// Open modes of BFile. Exactly one access mode, or-ed with any of the
// flags. The values are this platform's own; B_WRITE_ONLY | B_CREATE_FILE |
// B_ERASE_FILE is 0x601.
enum : uint32 {
  B_READ_ONLY = 0x0000,
  B_WRITE_ONLY = 0x0001,
  B_READ_WRITE = 0x0002,
  B_ACCESS_MODE_MASK = 0x0003,
  B_CREATE_FILE = 0x0200,     // create the file when it is missing
  B_ERASE_FILE = 0x0400,      // cut an existing file to length 0 (needs write access)
  B_FAIL_IF_EXISTS = 0x0800,  // with B_CREATE_FILE: fail with B_FILE_EXISTS if it exists
  B_OPEN_AT_END = 0x1000,     // every write goes to the end of the file
};

// Buffer sizes, each with room for the terminating NUL.
inline constexpr size_t B_FILE_NAME_LENGTH = 256;
inline constexpr size_t B_PATH_NAME_LENGTH = 1024;
inline constexpr size_t B_MIME_TYPE_LENGTH = 256;
