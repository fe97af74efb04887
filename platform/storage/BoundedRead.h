// SPDX-License-Identifier: MIT
// Reading a small file whole, with a bound on its size, for configuration
// files: those of other programs that the platform reads, and the
// program's own settings.
#pragma once

#include <cstddef>
#include <string>

#include "platform/support/SupportDefs.h"

class BFile;

// Replaces `*content` with the bytes of the regular file at `path`
// (mapped, see PathMapping.h). Fails with BFile's errors
// (B_ENTRY_NOT_FOUND, B_PERMISSION_DENIED, B_NOT_ALLOWED for a FIFO or
// device...), or B_BUFFER_OVERFLOW when the file holds more than
// `maxBytes`; `*content` is then empty.
status_t read_file_bounded(const char* path, size_t maxBytes, std::string* content);

// The same for a file already open for reading (the caller keeps it),
// read from its current position to its end.
status_t read_file_bounded(BFile* file, size_t maxBytes, std::string* content);
