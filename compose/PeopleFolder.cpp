#include "compose/PeopleFolder.h"

#include <cstring>

#include "platform/app/AppDefs.h"
#include "platform/storage/BDirectory.h"
#include "platform/storage/BEntry.h"
#include "platform/storage/BFile.h"
#include "platform/storage/BNodeInfo.h"
#include "platform/storage/StorageDefs.h"

namespace {

constexpr char kPersonType[] = "application/x-person";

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

bool IsPersonFile(BFile& file) {
  char type[B_MIME_TYPE_LENGTH];
  BNodeInfo info(&file);
  return info.InitCheck() == B_OK && info.GetType(type) == B_OK && strcmp(type, kPersonType) == 0;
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
  static const std::vector<FileReader> readers = {&PeopleFolder::ReadPersonFile};
  return readers;
}

void PeopleFolder::ReadPersonFile(BFile& file, const char*, std::vector<Person>* people) {
  if (!IsPersonFile(file)) return;
  Person person;
  if (!ReadText(file, "META:email", &person.email)) return;
  if (!ReadText(file, "META:nickname", &person.nickname)) person.nickname = person.email;
  people->push_back(std::move(person));
}

std::vector<Person> PeopleFolder::Read(const char* path, const std::vector<FileReader>& readers,
                                       const std::atomic<bool>* stop) {
  std::vector<Person> people;
  for (int reading = 0; reading < kMaxReadings && !Stopped(stop); reading++) {
    const ListingStamp before(path);
    people = ReadOnce(path, readers, stop);
    if (ListingStamp(path) == before) break;
  }
  return people;
}

std::vector<Person> PeopleFolder::ReadOnce(const char* path, const std::vector<FileReader>& readers,
                                           const std::atomic<bool>* stop) {
  std::vector<Person> people;
  BDirectory folder(path);
  BEntry entry;
  char name[B_FILE_NAME_LENGTH];
  while (!Stopped(stop) && folder.GetNextEntry(&entry, false) == B_OK) {
    if (!entry.IsFile()) continue;
    BFile file(&entry, B_READ_ONLY);
    if (file.InitCheck() != B_OK || entry.GetName(name) != B_OK) continue;
    for (const FileReader& reader : readers) reader(file, name, &people);
  }
  return people;
}
