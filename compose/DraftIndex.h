// SPDX-License-Identifier: MIT
// Which drafts are newest, found without a look at every draft file: a
// small file beside the drafts folder ("drafts.index" in the folder that
// holds it) naming the newest files of the folder, newest first, with the
// folder's stamp (its inode and modification time) of the moment the list
// was right. A list whose stamp is not the folder's (a draft added or
// removed by hand or by a build that keeps no index, a damaged or missing
// index) is made again from the files' times and written anew.
//
// The stamp changes whenever a file is added to, renamed in or removed
// from the folder; a file changed in place, or a change made by a program
// that keeps no index within the same tick of the file system's clock as
// a change recorded here, goes unseen until the folder changes again.
// Changes made through Change are serialised, across threads and
// processes, by a lock on the index's folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/storage/StateFolder.h"

class DraftIndex {
 public:
  // At most this many names are listed; the rest of a larger folder is
  // read again only when the listed ones do not suffice.
  static constexpr size_t kListed = 64;

  struct Names {
    std::vector<std::string> names;  // newest first
    bool complete = true;            // false: the folder holds more files
  };

  // The index of the regular files of `drafts`, kept in `holder` (the
  // folder that holds `drafts`). Nothing is touched on disk.
  DraftIndex(StateFolder drafts, StateFolder holder);

  // The newest file names of the folder, newest first: the index's when it
  // agrees with the folder, else made again from the files' times (and
  // written, when the folder is there). Empty when the folder is missing
  // or fails StateFolder::Check. Names of files that are not drafts may be
  // among them.
  Names Newest() const;
  // Every regular file's name, newest first by the files' times (ties by
  // name); the index is neither read nor written.
  std::vector<std::string> All() const;
  // Runs `change`, a write (`kept`) or removal of the file `name` of the
  // folder, and when it returns B_OK records `name` as the newest file, or
  // as gone (an index that disagreed with the folder before is made again
  // first). Returns what `change` returns.
  status_t Change(const std::string& name, bool kept, const std::function<status_t()>& change) const;

 private:
  struct Stamp {
    int64 inode = 0;
    int64 seconds = 0;
    int64 nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Listing {
    Stamp stamp;
    Names names;
  };

  // False when the drafts folder is missing or no folder.
  bool StampNow(Stamp* stamp) const;
  // False for a missing or damaged index.
  bool Read(Listing* listing) const;
  void Write(const Listing& listing) const;
  // The index as it stands, true when it agrees with the folder now.
  bool Agreeing(Listing* listing) const;
  // The index made from the files' times; false when the folder is not
  // there (and nothing should be written).
  bool Rebuilt(Listing* listing) const;

  StateFolder fDrafts;
  StateFolder fHolder;
};
