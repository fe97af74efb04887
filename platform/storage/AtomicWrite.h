// SPDX-License-Identifier: MIT
// Writing a file whole, so that a crash or a failed write never leaves a
// damaged or half-written file behind.
#pragma once

#include <cstddef>

#include "platform/support/SupportDefs.h"

// Replaces the file at `path` (mapped, see PathMapping.h) with the `size`
// bytes at `data`. The bytes go to a new temporary file in the same folder,
// which is flushed to the disk and then renamed over the target, so a
// reader sees the old content or the new one, never a mix. A regular file
// that is replaced keeps its permission bits; a new file, or one that
// replaces anything else, is readable and writable by the user only. A
// link at `path` is replaced by the file, not followed, and its target
// lends no mode. The temporary file is ".LEAF.XXXXXX", locked while it is
// written; temporary files of that name that no write holds (left by a
// write that was killed) are removed first.
// When the target's folder is the XDG config home and it is missing, it is
// created (mode 0700), as the freedesktop base directory rules ask.
//
// Returns B_OK, or the first error (B_PERMISSION_DENIED, B_ENTRY_NOT_FOUND
// for a missing folder, B_DEVICE_FULL, B_IS_A_DIRECTORY...); on error the
// old file is untouched and the temporary file is removed.
status_t write_file_atomically(const char* path, const void* data, size_t size);
