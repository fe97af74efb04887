// SPDX-License-Identifier: MIT
// A regular file made whole before it gets its name, for files that others
// read by their attributes: it is created unnamed in its folder, written
// and given its attributes as a BFile, and Publish then links it under its
// name in one step. No reader ever sees it half-made, and an existing file
// of that name is never replaced.
#pragma once

#include "platform/storage/BFile.h"

class NewFile : public BFile {
 public:
  // Creates the unnamed file in `folder` (mapped), open for reading and
  // writing, readable by everyone and writable by the user (mode 0644 less
  // the umask). InitCheck: B_OK, or B_ENTRY_NOT_FOUND (no such folder),
  // B_NOT_A_DIRECTORY, B_PERMISSION_DENIED, B_UNSUPPORTED (the folder's
  // file system makes no unnamed files).
  explicit NewFile(const char* folder);

  // Flushes the file to the disk and gives it the leaf name `name` in its
  // folder. B_FILE_EXISTS when the name is taken (nothing is replaced),
  // B_BAD_VALUE for an empty name or one holding "/", or the error of the
  // link. After success the file stays open under its new name.
  status_t Publish(const char* name);

 private:
  std::string fFolder;
};
