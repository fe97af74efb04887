// SPDX-License-Identifier: MIT
// Makes a folder unwritable for the lifetime of the object, also for a
// test that runs as root (which file modes do not stop): the folder loses
// its write permission and, where that is not enough, gets the file
// system's immutable flag. Both are undone by the destructor.
#pragma once

#include <string>

class UnwritableFolder {
 public:
  explicit UnwritableFolder(std::string folder);
  ~UnwritableFolder();
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;

  // Whether a new file really cannot be made in the folder now (false
  // where neither means works, for instance without the capability to set
  // the immutable flag).
  bool Effective() const;

 private:
  bool SetImmutable(bool on) const;

  std::string fFolder;
  bool fImmutable = false;
};
