// SPDX-License-Identifier: MIT
// A small file that may hold passwords, read whole for one use: the
// user's msmtp configuration or ~/.netrc. Its bytes go from the file
// straight into one buffer, sized once from the file's size, that Wipe
// and the destructor overwrite with zeros; no other copy is made on the
// way. It also tells whether the file is open to its group or to others,
// which msmtp refuses for a file that holds a password.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/support/SupportDefs.h"

class SecretFile {
 public:
  // Reads the regular file at `path` (links followed), which must hold
  // at most `maxBytes`. A file that grows while it is read is read up to
  // the size it had when it was opened.
  SecretFile(const std::string& path, size_t maxBytes);
  ~SecretFile() { Wipe(); }
  SecretFile(const SecretFile&) = delete;
  SecretFile& operator=(const SecretFile&) = delete;

  // B_OK when the file was read; B_ENTRY_NOT_FOUND, B_PERMISSION_DENIED,
  // B_IS_A_DIRECTORY, B_NOT_ALLOWED (a FIFO, device or socket, never
  // opened), B_BUFFER_OVERFLOW (more than maxBytes) or another status of
  // the system's error otherwise; Text() is then empty.
  status_t InitCheck() const { return fStatus; }
  const std::string& Path() const { return fPath; }
  // The file's bytes, valid until Wipe or the end of this object; empty
  // on failure and after Wipe.
  std::string_view Text() const { return {fBuffer.get(), fLength}; }

  // True when the file was read and its group or others have any
  // permission on it.
  bool OpenToOthers() const;
  // msmtp's reason for refusing such a file when it holds a password:
  // "PATH: contains secrets and therefore must have no more than user
  // read/write permissions".
  std::string Refusal() const;

  // Overwrites the whole buffer with zeros; Text() is empty afterwards.
  void Wipe();
  // The whole buffer the bytes were read into, wiped or not, for a test
  // that checks what a reader left in it. Valid while this object lives.
  std::string_view Buffer() const { return {fBuffer.get(), fCapacity}; }

 private:
  status_t Read(int fd, size_t maxBytes);

  std::string fPath;
  std::unique_ptr<char[]> fBuffer;
  size_t fCapacity = 0;
  size_t fLength = 0;
  mode_t fMode = 0;
  status_t fStatus = B_NO_INIT;
};
