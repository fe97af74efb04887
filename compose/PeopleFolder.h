// The people of the user's People folder, for the recipient menu.
//
// A person file is a regular file of the folder (not below it) whose type
// is exactly "application/x-person"; its "META:nickname" and "META:email"
// attributes give the label and the address. Entries are taken in the
// order the folder lists them. Anything that is not a regular file (a
// folder, a link, a FIFO, a socket, a device) is skipped without being
// opened, so that nothing in the folder can make the scan block or lead it
// out of the folder.
#pragma once

#include <vector>

#include "platform/support/BString.h"

struct Person {
  BString nickname;  // the label; the address when the file has no nickname
  BString email;
};

class PeopleFolder {
 public:
  // Attribute values are read from offset 0, at most this many bytes, and
  // end at the first NUL among them.
  static constexpr int32 kMaxAttributeBytes = 255;

  // The person files of `path` (the system's People folder by default).
  // A missing or unreadable folder gives none; a file without an address
  // is left out.
  static std::vector<Person> Read(const char* path = "/boot/home/people/");
};
