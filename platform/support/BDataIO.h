// SPDX-License-Identifier: MIT
// A stream of bytes that can be read and written: files and memory buffers.
#pragma once

#include <sys/types.h>

#include "platform/support/SupportDefs.h"

class BDataIO {
 public:
  virtual ~BDataIO() = default;
  // Reads up to size bytes into buffer; returns the bytes read (0 at the
  // end), or a negative status code.
  virtual ssize_t Read(void* buffer, size_t size) = 0;
  // Writes size bytes from buffer; returns the bytes written, or a
  // negative status code.
  virtual ssize_t Write(const void* buffer, size_t size) = 0;
};
