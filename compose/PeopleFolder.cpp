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

}  // namespace

std::vector<Person> PeopleFolder::Read(const char* path) {
  std::vector<Person> people;
  BDirectory folder(path);
  BEntry entry;
  while (folder.GetNextEntry(&entry, false) == B_OK) {
    if (!entry.IsFile()) continue;
    BFile file(&entry, B_READ_ONLY);
    if (file.InitCheck() != B_OK || !IsPersonFile(file)) continue;
    Person person;
    if (!ReadText(file, "META:email", &person.email)) continue;
    if (!ReadText(file, "META:nickname", &person.nickname)) person.nickname = person.email;
    people.push_back(person);
  }
  return people;
}
