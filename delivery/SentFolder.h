// SPDX-License-Identifier: MIT
// The copies of what was sent: the maildir "velmo/sent" below the XDG data
// home (by default ~/.local/share/velmo/sent), one message in its new
// folder for each mail the server took, holding the bytes the server
// stored (DataStream::Stored), so that mutt or any other maildir reader
// opens it as the recipient's copy.
//
// The maildir and each of its levels below the data home must be real
// folders of the user's own, as a StateFolder checks them: while one is a
// link, another user's or writable by others, nothing is written there.
#pragma once

#include <string>
#include <string_view>

#include "platform/storage/StateFolder.h"
#include "platform/support/SupportDefs.h"

class SentFolder {
 public:
  // The folder as the environment names it now. Nothing is touched on
  // disk.
  SentFolder();

  const std::string& Path() const { return fRoot.Path(); }

  // Makes the maildir where missing (mode 0700) and delivers `message`
  // into it whole, flushed to the disk. B_OK once it is there; otherwise
  // the error, nothing is left in the maildir, and `*why` (not null) says
  // in words what stood in the way, naming the folder with "~" for the
  // home ("~/.local/share/velmo is not a folder of your own",
  // "~/.local/share/velmo/sent: permission denied").
  status_t Keep(std::string_view message, std::string* why) const;

 private:
  // Makes `folder` and checks it and every level above it.
  static status_t MakeChecked(const StateFolder& folder, std::string* why);

  std::string fBase;  // the data home when the object was made
  StateFolder fRoot;
};
