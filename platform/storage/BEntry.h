// SPDX-License-Identifier: MIT
// A name in a folder: a file, folder or link that may or may not exist.
//
// An entry made without traversal stands for the path itself, so a
// symbolic link stays a link (IsSymLink) and is never followed by the
// questions below or by a BFile or BNode opened on the entry. With
// traversal a link, and a chain of links, is resolved to its target when
// the entry is set.
#pragma once

#include "platform/storage/BPath.h"
#include "platform/storage/StorageDefs.h"

struct stat;

class BEntry {
 public:
  BEntry() = default;
  // As SetTo.
  explicit BEntry(const char* path, bool traverse = false);

  // Sets the entry to `path` (mapped, see PathMapping.h). The entry need
  // not exist. With traverse, a link is resolved: B_ENTRY_NOT_FOUND for a
  // dangling link, B_LINK_LIMIT for a loop. B_BAD_VALUE for a null or
  // empty path.
  status_t SetTo(const char* path, bool traverse = false);
  void Unset();
  status_t InitCheck() const { return fStatus; }

  // Whether something is there, and what, without following a link.
  bool Exists() const;
  bool IsFile() const;
  bool IsDirectory() const;
  bool IsSymLink() const;

  // Copies the leaf name, NUL-terminated, into buffer, which must hold
  // B_FILE_NAME_LENGTH bytes (every name on this system fits).
  status_t GetName(char* buffer) const;
  // Sets *path to the entry's absolute path.
  status_t GetPath(BPath* path) const;

  // Renames or moves the entry. `newName` is a leaf name (same folder) or
  // a path (mapped; relative to the entry's folder). Without clobber an
  // existing target makes it fail with B_FILE_EXISTS. On success the entry
  // stands for the new name.
  status_t Rename(const char* newName, bool clobber = false);
  // Removes the file, link or empty folder; the entry then stands for a
  // name that does not exist.
  status_t Remove();

 private:
  // The result of lstat on the path, or false.
  bool Stat(struct stat* info) const;

  BPath fPath;
  status_t fStatus = B_NO_INIT;
};
