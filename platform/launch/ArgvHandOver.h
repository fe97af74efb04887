// SPDX-License-Identifier: MIT
// The bytes a later launch sends to the running instance: its whole
// argument list, argv[0] included.
//
// Format (ours, version 1; integers little-endian):
//   magic "VARG" (4 bytes), argument count (uint32), then per argument:
//   length (uint32) and that many bytes (no NUL, none inside).
// Decode trusts nothing: it checks the magic, every length against the
// bytes that remain and against the bounds below, and refuses trailing
// bytes, so a malformed or oversized hand-over fails cleanly.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/support/SupportDefs.h"

class ArgvHandOver {
 public:
  // Bounds of one hand-over, checked by Encode and Decode alike.
  static constexpr size_t kMaxArguments = 1024;
  static constexpr size_t kMaxBytes = 256 * 1024;
  // The smallest hand-over (no argument at all).
  static constexpr size_t kHeaderBytes = 8;

  // The bytes for `arguments`, appended to `out` (cleared first).
  // B_BAD_VALUE when an argument holds a NUL byte, B_BUFFER_OVERFLOW when
  // the list is over the bounds; `out` is then empty.
  static status_t Encode(const std::vector<std::string>& arguments, std::string& out);

  // Reads a whole hand-over of `size` bytes at `data` into `arguments`
  // (replaced). B_BAD_DATA for anything malformed, B_BUFFER_OVERFLOW for a
  // list over the bounds; `arguments` is then empty.
  static status_t Decode(const void* data, size_t size, std::vector<std::string>& arguments);
};
