// SPDX-License-Identifier: MIT
// An absolute path on this system.
//
// SetTo maps the path it is given (see PathMapping.h), makes a relative
// path absolute against the current folder and drops trailing slashes. It
// does not touch the file system: the path need not exist.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

class BPath {
 public:
  BPath() = default;
  // As SetTo.
  explicit BPath(const char* path);

  // B_OK, or B_BAD_VALUE for a null or empty path (the object is then
  // uninitialised).
  status_t SetTo(const char* path);
  void Unset();
  // B_OK once set, else B_NO_INIT or SetTo's error.
  status_t InitCheck() const { return fStatus; }

  // The path, or null when not initialised; owned by the object and valid
  // until it changes.
  const char* Path() const;
  // The last component ("" for "/"), or null when not initialised.
  const char* Leaf() const;
  // The path without its last component ("/" for "/x" and for "/"); empty
  // when not initialised.
  std::string Parent() const;

 private:
  std::string fPath;
  status_t fStatus = B_NO_INIT;
};
