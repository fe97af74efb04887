// The people of the user's People folder, for the recipient menu.
//
// A person file is a regular file of the folder (not below it) whose type
// is exactly "application/x-person"; its "META:nickname" and "META:email"
// attributes give the label and the address. Entries are taken in the
// order the folder lists them. Anything that is not a regular file (a
// folder, a link, a FIFO, a socket, a device) is skipped without being
// opened, so that nothing in the folder can make the scan block or lead it
// out of the folder.
//
// Card files are the other regular files whose name ends in ".vcf" (in any
// letter case) or whose type is "text/vcard": each address of their vCard
// 3.0 and 4.0 cards is one more person (see VCardReader.h), in the file's
// order at the file's place in the listing. A link is followed for a card
// file alone, and only to a regular file.
#pragma once

#include <cstddef>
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
  // A larger card file is skipped whole. Room for an address book's whole
  // export with a photo in most cards.
  static constexpr size_t kMaxCardFileBytes = 8 * 1024 * 1024;

  // The person files of `path` (the system's People folder by default).
  // A missing or unreadable folder gives none; a file without an address
  // is left out, and so is a card file that cannot be read whole.
  static std::vector<Person> Read(const char* path = "/boot/home/people/");
};
