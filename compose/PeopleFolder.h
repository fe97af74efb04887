// SPDX-License-Identifier: MIT
// The people of the user's People folder, for the recipient menu.
//
// The folder's regular files (not below it) are each handed to the file
// readers in turn; each reader turns one file into zero or more people. The
// default reader takes a person file, whose type is exactly
// "application/x-person": its "META:nickname" and "META:email" attributes
// give the label and the address; and a card file, one whose name ends in
// ".vcf" (in any letter case) or whose type is "text/vcard": each address of
// its vCard 3.0 and 4.0 cards is one more person (see VCardReader.h), in the
// file's order. Entries are taken in the order the folder lists them. A link
// is followed for a card file alone, and only to a regular file; anything
// else that is not a regular file (a folder, a FIFO, a socket, a device) is
// skipped without being opened, so that nothing in the folder can make the
// scan block or lead it out of the folder. What the folder gives in all is
// bounded (see PeopleList.h): past the bound, people are counted, not kept.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/support/BString.h"

class BFile;
class PeopleList;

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
  // A folder that changes while it is read is read again, at most this
  // many times in all; the last reading stands.
  static constexpr int kMaxReadings = 3;
  static constexpr char kDefaultPath[] = "/boot/home/people/";

  // Turns one file of the folder, open read-only, whose leaf name is
  // `name`, into the people it holds, added to `people` (none when the
  // file is not of the reader's kind).
  using FileReader = std::function<void(BFile& file, const char* name, PeopleList* people)>;

  // The readers a plain Read uses: the default reader alone.
  static const std::vector<FileReader>& DefaultReaders();
  // The default reader: person files and card files; a card file that
  // cannot be read whole gives none.
  static void ReadPeopleFile(BFile& file, const char* name, PeopleList* people);

  // The people of `path`, each file given to `readers` in their order. A
  // missing or unreadable folder gives none; a person file without an
  // address is left out. When the folder's listing changed while it was
  // read (an entry added, removed or renamed), it is read again. When
  // `stop` is given and becomes true, the read ends at the next entry
  // with what it has. The people are the first that fit within
  // PeopleList's bounds; when `leftOut` is given, it gets how many more
  // the folder holds.
  static std::vector<Person> Read(const char* path = kDefaultPath,
                                  const std::vector<FileReader>& readers = DefaultReaders(),
                                  const std::atomic<bool>* stop = nullptr, size_t* leftOut = nullptr);

 private:
  // One reading of the folder into `people`, which it empties first.
  static void ReadOnce(const char* path, const std::vector<FileReader>& readers,
                       const std::atomic<bool>* stop, PeopleList* people);
};
