// SPDX-License-Identifier: MIT
#include "compose/PeopleFolder.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <string_view>

#include "compose/PeopleList.h"
#include "compose/VCardReader.h"
#include "platform/storage/BDirectory.h"
#include "platform/storage/BEntry.h"
#include "platform/storage/BFile.h"
#include "platform/storage/BNodeInfo.h"
#include "platform/storage/BoundedRead.h"
#include "platform/storage/StorageDefs.h"
#include "platform/support/TypeCodes.h"

namespace {

constexpr char kPersonType[] = "application/x-person";
constexpr char kCardType[] = "text/vcard";

// The attribute as text: at most kMaxAttributeBytes, cut at the first NUL.
// False when the file has no such attribute.
bool ReadText(BNode& node, const char* name, BString* value) {
  char buffer[PeopleFolder::kMaxAttributeBytes + 1];
  ssize_t read = node.ReadAttr(name, B_STRING_TYPE, 0, buffer, PeopleFolder::kMaxAttributeBytes);
  if (read < 0) return false;
  buffer[read] = '\0';
  value->SetTo(buffer);
  return true;
}

// The file's type, or "" when it has none that can be read.
std::string TypeOf(BFile& file) {
  char type[B_MIME_TYPE_LENGTH];
  BNodeInfo info(&file);
  if (info.InitCheck() != B_OK || info.GetType(type) != B_OK) return {};
  return type;
}

bool HasCardName(const char* name) {
  const std::string_view leaf(name);
  return leaf.size() > 4 && strcasecmp(name + leaf.size() - 4, ".vcf") == 0;
}

void ReadCards(BFile& file, PeopleList* people) {
  std::string content;
  if (read_file_bounded(&file, PeopleFolder::kMaxCardFileBytes, &content) != B_OK) return;
  VCardReader::Read(content, people);
}

void ReadPerson(BFile& file, PeopleList* people) {
  Person person;
  if (!ReadText(file, "META:email", &person.email)) return;
  if (!ReadText(file, "META:nickname", &person.nickname)) person.nickname = person.email;
  people->Add(std::move(person));
}

// A link in the folder: followed only to a regular file, and read only as
// a card file (named so by the link, or typed so by its target).
void ReadLinkedCards(const BEntry& link, PeopleList* people) {
  char name[B_FILE_NAME_LENGTH];
  BPath path;
  if (link.GetName(name) != B_OK || link.GetPath(&path) != B_OK) return;
  BEntry target(path.Path(), true);
  if (!target.IsFile()) return;
  BFile file(&target, B_READ_ONLY);
  if (file.InitCheck() != B_OK) return;
  if (HasCardName(name) || TypeOf(file) == kCardType) ReadCards(file, people);
}

bool Stopped(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

// What tells a changed listing: the folder's modification time and its
// number of entries (the time alone is too coarse on some file systems).
struct ListingStamp {
  int64 modified = -1;
  int32 entries = -1;
  explicit ListingStamp(const char* path) {
    BDirectory folder(path);
    if (folder.InitCheck() != B_OK) return;
    folder.GetModificationTime(&modified);
    entries = folder.CountEntries();
  }
  bool operator==(const ListingStamp&) const = default;
};

}  // namespace

const std::vector<PeopleFolder::FileReader>& PeopleFolder::DefaultReaders() {
  static const std::vector<FileReader> readers = {&PeopleFolder::ReadPeopleFile};
  return readers;
}

void PeopleFolder::ReadPeopleFile(BFile& file, const char* name, PeopleList* people) {
  const std::string type = TypeOf(file);
  if (type == kPersonType) {
    ReadPerson(file, people);
  } else if (type == kCardType || HasCardName(name)) {
    ReadCards(file, people);
  }
}

std::vector<Person> PeopleFolder::Read(const char* path, const std::vector<FileReader>& readers,
                                       const std::atomic<bool>* stop, size_t* leftOut) {
  PeopleList people;
  for (int reading = 0; reading < kMaxReadings && !Stopped(stop); reading++) {
    const ListingStamp before(path);
    ReadOnce(path, readers, stop, &people);
    if (ListingStamp(path) == before) break;
  }
  if (leftOut) *leftOut = people.LeftOut();
  return people.TakePeople();
}

// The reading before goes first: two readings at once would double the
// bound on memory.
void PeopleFolder::ReadOnce(const char* path, const std::vector<FileReader>& readers,
                            const std::atomic<bool>* stop, PeopleList* people) {
  *people = PeopleList();
  BDirectory folder(path);
  BEntry entry;
  char name[B_FILE_NAME_LENGTH];
  while (!Stopped(stop) && folder.GetNextEntry(&entry, false) == B_OK) {
    if (entry.IsSymLink()) {
      ReadLinkedCards(entry, people);
      continue;
    }
    if (!entry.IsFile()) continue;
    BFile file(&entry, B_READ_ONLY);
    if (file.InitCheck() != B_OK || entry.GetName(name) != B_OK) continue;
    for (const FileReader& reader : readers) reader(file, name, people);
  }
}
