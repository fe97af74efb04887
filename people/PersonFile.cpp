// SPDX-License-Identifier: MIT
#include "people/PersonFile.h"

#include "platform/storage/BDirectory.h"
#include "platform/storage/BEntry.h"
#include "platform/storage/BFile.h"
#include "platform/storage/BNodeInfo.h"
#include "platform/storage/NewFile.h"
#include "platform/support/Translation.h"
#include "platform/support/TypeCodes.h"

namespace {

// Stores a person as a typed file whose attributes hold the nickname and address, and reads such a
// file back. Callers ask Problem first, since Create and Update write the values unchecked. Create
// fills a new file and gives it its name last, while Update writes into the existing file and
// renames it afterwards. Open takes the name from the file's leaf name, so a "/" typed in a name
// comes back as "-".
constexpr char kPersonType[] = "application/x-person";

bool HasControlCharacter(const BString& text) {
  for (int32 i = 0; i < text.Length(); i++) {
    // Without the cast, a byte of a UTF-8 sequence (0x80 and up) would be negative where char is
    // signed, and would pass for a control character.
    const unsigned char c = static_cast<unsigned char>(text.String()[i]);
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

// What is wrong with one value, or "": `tooLong` (a sentence that takes
// the bound in bytes) or `control`, each naming the value.
BString ValueProblem(const char* tooLong, const char* control, const BString& value) {
  // Counts bytes, not letters: 255 pass and 256 do not, and an accented letter in UTF-8 takes two
  // or more.
  if (value.Length() > PersonFile::kMaxValueBytes)
    return BString(Format(tooLong, int(PersonFile::kMaxValueBytes)).c_str());
  if (HasControlCharacter(value)) return BString(control);
  return BString();
}

// The attribute as text, at most kMaxValueBytes; empty when it is missing.
BString ReadText(const BNode& node, const char* attribute) {
  char buffer[PersonFile::kMaxValueBytes + 1];
  const ssize_t read = node.ReadAttr(attribute, B_STRING_TYPE, 0, buffer, PersonFile::kMaxValueBytes);
  if (read < 0) return BString();
  // At most 255 bytes were read, so the terminator lands at index 255 at the latest, the last of
  // the buffer.
  buffer[read] = '\0';
  return BString(buffer);
}

status_t WriteText(BNode& file, const char* attribute, const BString& value) {
  const ssize_t written = file.WriteAttr(attribute, B_STRING_TYPE, 0, value.String(), size_t(value.Length()));
  return written < 0 ? status_t(written) : B_OK;
}

}  // namespace

PersonFile::PersonFile(const BString& name, const BString& nickname, const BString& email)
    : fName(name), fNickname(nickname.Length() > 0 ? nickname : name), fEmail(email) {}

BString PersonFile::FileName() const {
  BString fileName(fName);
  fileName.ReplaceAll("/", "-");
  return fileName;
}

BString PersonFile::Problem() const {
  if (fName.Length() == 0) return T("Give the person a name.");
  if (fEmail.Length() == 0) return T("Give the person an e-mail address.");
  // Only these two need refusing, as "/" is already replaced: "../x" becomes the plain name
  // "..-x".
  if (FileName() == "." || FileName() == "..") return T("That name cannot be a file name.");
  // All three values are checked before the loop starts; the user sees the first problem in the
  // order of the fields.
  for (BString problem :
       {ValueProblem(T("The name is longer than %d bytes."),
                     T("The name holds a line break or another control character."), fName),
        ValueProblem(T("The nickname is longer than %d bytes."),
                     T("The nickname holds a line break or another control character."), fNickname),
        ValueProblem(T("The e-mail address is longer than %d bytes."),
                     T("The e-mail address holds a line break or another control character."), fEmail)}) {
    if (problem.Length() > 0) return problem;
  }
  return "";
}

status_t PersonFile::Open(const char* path, PersonFile* person) {
  BEntry entry(path, true);
  if (entry.InitCheck() != B_OK) return entry.InitCheck();
  if (!entry.Exists()) return B_ENTRY_NOT_FOUND;
  if (!entry.IsFile()) return B_BAD_TYPE;
  BFile file(&entry, B_READ_ONLY);
  if (file.InitCheck() != B_OK) return file.InitCheck();
  char type[B_MIME_TYPE_LENGTH];
  BNodeInfo info(&file);
  if (info.InitCheck() != B_OK || info.GetType(type) != B_OK || BString(type) != kPersonType)
    return B_BAD_TYPE;
  char name[B_FILE_NAME_LENGTH];
  // Fetched before person is assigned, so that a failure here still leaves it untouched.
  if (const status_t named = entry.GetName(name); named != B_OK) return named;
  *person = PersonFile(name, ReadText(file, "META:nickname"), ReadText(file, "META:email"));
  return B_OK;
}

status_t PersonFile::Update(const char* path) const {
  BFile file(path, B_READ_WRITE);
  if (file.InitCheck() != B_OK) return file.InitCheck();
  status_t status = WriteText(file, "META:nickname", fNickname);
  if (status == B_OK) status = WriteText(file, "META:email", fEmail);
  if (status != B_OK) return status;
  BEntry entry(path);
  char name[B_FILE_NAME_LENGTH];
  if ((status = entry.GetName(name)) != B_OK) return status;
  // Compares file names, not typed names: "Ann/Lee" saved into "Ann-Lee" needs no rename. The
  // false refuses to replace a file that has the new name.
  return FileName() == name ? B_OK : entry.Rename(FileName().String(), false);
}

status_t PersonFile::Create(const char* folder) const {
  status_t status = create_directory(folder, 0755);
  if (status != B_OK) return status;
  NewFile file(folder);
  if (file.InitCheck() != B_OK) return file.InitCheck();
  status = WriteText(file, "META:nickname", fNickname);
  if (status == B_OK) status = WriteText(file, "META:email", fEmail);
  if (status == B_OK) status = BNodeInfo(&file).SetType(kPersonType);
  if (status != B_OK) return status;
  // Has to come last: the attributes and the type must be in place when the name appears in the
  // folder.
  return file.Publish(FileName().String());
}
