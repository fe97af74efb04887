// SPDX-License-Identifier: MIT
// A private folder below the XDG state home (or another base folder of
// the user's, such as the data home) for files a program keeps between
// runs (its own data, not settings): made with mode 0700 where missing,
// its files written whole (write_file_atomically, mode 0600) and read
// with a bound, never through a link. Every level below the base must be
// a real folder of the user (see Check); while one is not, nothing is
// read, written or removed there.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/support/SupportDefs.h"

class StateFolder {
 public:
  // One regular file of the folder as List finds it.
  struct Entry {
    std::string name;
    int64 modified = 0;  // seconds since the epoch
    int64 size = 0;
  };

  // The folder `relative` (e.g. "velmo/drafts") below the state home as
  // the environment names it now. Nothing is touched on disk.
  explicit StateFolder(const std::string& relative);
  // The folder `relative` below `base` (an absolute path without a
  // trailing '/', e.g. data_home_folder()), which takes the state home's
  // part in everything below. Nothing is touched on disk.
  StateFolder(std::string base, const std::string& relative);

  const std::string& Path() const { return fPath; }

  // Whether the folder may be used: each level below the base that
  // is there ("velmo", "velmo/drafts") must be a folder, not a link, owned
  // by this user, that neither its group nor others may write to. B_OK,
  // also while levels are still missing (Make makes them so); else
  // B_LINK_LIMIT for a link, B_NOT_A_DIRECTORY for another kind of file,
  // B_NOT_ALLOWED for a folder of another user or one that others may
  // write to, or the error of lstat, with the level's path in `*level`
  // when it is not null.
  status_t Check(std::string* level = nullptr) const;
  // Creates the folder and every missing parent below the base
  // (mode 0700), then Check()s it; B_OK when it exists already. Errors:
  // B_PERMISSION_DENIED, B_NOT_A_DIRECTORY (a file or a link stands in
  // the way), those of Check, ...
  status_t Make() const;
  // The regular files of the folder, in no order; links, folders and other
  // kinds are left out. Empty when the folder is missing or unreadable, or
  // fails Check.
  std::vector<Entry> List() const;
  // Replaces `*content` with the file `name` (a plain name, no '/').
  // B_LINK_LIMIT for a link, B_NOT_ALLOWED for anything but a regular
  // file, B_BUFFER_OVERFLOW when it holds more than `maxBytes`, the error
  // of Check, or the errors of open and read; `*content` is then empty.
  status_t Read(const std::string& name, size_t maxBytes, std::string* content) const;
  // Makes the folder where missing, then writes the file `name` whole.
  // Returns the first error; the old file is then unchanged.
  status_t Write(const std::string& name, const std::string& content) const;
  // Removes the file `name`; B_OK when it was already gone, the error of
  // Check when the folder fails it (nothing is removed then).
  status_t Remove(const std::string& name) const;

 private:
  std::string File(const std::string& name) const;

  std::string fHome;  // the base: the state home when the object was made
  std::string fPath;
};
