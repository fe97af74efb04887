// SPDX-License-Identifier: MIT
// A regular file, open for reading and/or writing, with its attributes.
//
// Only regular files are opened: a folder gives B_IS_A_DIRECTORY, and a
// FIFO, device or socket gives B_NOT_ALLOWED without being opened, so
// that opening never blocks. The file closes when the object goes.
#pragma once

#include <cstdio>  // SEEK_SET, SEEK_CUR, SEEK_END

#include "platform/storage/BNode.h"
#include "platform/support/BDataIO.h"

class BFile : public BNode, public BDataIO {
 public:
  BFile() = default;
  // As SetTo.
  BFile(const char* path, uint32 openMode);
  BFile(const BEntry* entry, uint32 openMode);

  // Opens the file at `path` (mapped), following links. `openMode` is an
  // access mode of StorageDefs.h or-ed with its flags. Errors:
  // B_ENTRY_NOT_FOUND (missing, and no B_CREATE_FILE), B_FILE_EXISTS
  // (B_FAIL_IF_EXISTS), B_PERMISSION_DENIED, B_IS_A_DIRECTORY,
  // B_NOT_ALLOWED (not a regular file), B_BAD_VALUE (B_ERASE_FILE without
  // write access, or a bad mode).
  status_t SetTo(const char* path, uint32 openMode);
  // Opens the file that the entry stands for; an entry that is a link
  // (made without traversal) is not followed and gives B_LINK_LIMIT.
  status_t SetTo(const BEntry* entry, uint32 openMode);

  // Reads up to size bytes at the current position; returns the count (0 at
  // the end) or a negative status.
  ssize_t Read(void* buffer, size_t size) override;
  // Reads until `size` bytes are in buffer or the file ends; returns the
  // count (short of size only at the end) or a negative status.
  ssize_t ReadFull(void* buffer, size_t size);
  // Writes all size bytes; returns size or a negative status (for
  // instance B_DEVICE_FULL), in which case part may have been written.
  ssize_t Write(const void* buffer, size_t size) override;
  // Flushes the file's data to the disk.
  status_t Sync();
  // Moves the position the next Read or Write starts at: `position` bytes
  // from the start (SEEK_SET), from the current position (SEEK_CUR) or
  // from the end (SEEK_END), as seekMode says. Returns the new position
  // from the start, or a negative status (B_BAD_VALUE for a position
  // before the start or another mode).
  off_t Seek(off_t position, uint32 seekMode);
  // The file's size in bytes into `*size`; B_OK or the error of fstat.
  status_t GetSize(off_t* size) const;

 private:
  status_t OpenFile(const char* path, bool followLinks, uint32 openMode);
};
