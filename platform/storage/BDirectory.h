// SPDX-License-Identifier: MIT
// A folder whose entries can be listed one by one.
#pragma once

#include <dirent.h>

#include "platform/storage/BEntry.h"

class BDirectory {
 public:
  BDirectory() = default;
  // As SetTo.
  explicit BDirectory(const char* path);
  ~BDirectory();
  BDirectory(const BDirectory&) = delete;
  BDirectory& operator=(const BDirectory&) = delete;

  // Opens the folder at `path` (mapped; a link to a folder is followed).
  // B_ENTRY_NOT_FOUND, B_NOT_A_DIRECTORY, B_PERMISSION_DENIED... on failure.
  status_t SetTo(const char* path);
  void Unset();
  status_t InitCheck() const { return fStatus; }

  // Sets *entry to the next entry of the folder ("." and ".." are left
  // out), in the order the file system lists them. Without traverse the
  // entry is the name itself and a link is never followed; with traverse
  // a link is resolved, and one that cannot be (dangling, or a loop) is
  // given as the link itself. B_ENTRY_NOT_FOUND after the last entry only.
  status_t GetNextEntry(BEntry* entry, bool traverse = false);
  // Starts the listing again from the first entry.
  status_t Rewind();
  // The number of entries ("." and ".." left out), or a negative status.
  // The listing's position is not changed.
  int32 CountEntries() const;
  // The folder's last modification (an entry added, removed or renamed),
  // in nanoseconds since the epoch, as the file system keeps it.
  status_t GetModificationTime(int64* nanoseconds) const;

 private:
  DIR* fDir = nullptr;
  BPath fPath;
  status_t fStatus = B_NO_INIT;
};

// Makes the folder at `path` (mapped) with `mode` (less the umask), and
// every missing folder above it. B_OK when it is there as a folder
// afterwards, made now or before; B_NOT_A_DIRECTORY when a file is in the
// way, or the error of the first folder that could not be made.
status_t create_directory(const char* path, mode_t mode);
