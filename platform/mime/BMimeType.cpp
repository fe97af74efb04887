// SPDX-License-Identifier: MIT
#include "platform/mime/BMimeType.h"

#include <cstring>

#include "platform/mime/DefaultApplication.h"
#include "platform/mime/DesktopMapping.h"
#include "platform/mime/KeyFile.h"
#include "platform/storage/AtomicWrite.h"
#include "platform/storage/BoundedRead.h"
#include "platform/storage/PathMapping.h"

namespace {

// Checks MIME type names and reads or changes the preferred application of a type. SetTo stores
// only a name that passes the check, and an empty stored name marks the object as uninitialised,
// which the other methods test first or report. Reading goes through the full association lookup,
// while setting edits the user's own file, so a value just set is read back only if that lookup
// accepts it.
bool IsValidType(const char* type) {
  size_t length = strlen(type);
  if (length == 0 || length >= B_MIME_TYPE_LENGTH) return false;
  const char* slash = strchr(type, '/');
  if (slash == nullptr || slash == type || slash[1] == '\0' || strchr(slash + 1, '/')) return false;
  // Bytes above 0x7f are refused whether char is signed or not: as negative values they fail the
  // first test, as positive ones the second.
  for (const char* c = type; *c; c++)
    if (*c <= ' ' || *c >= 0x7f) return false;
  return true;
}

}  // namespace

BMimeType::BMimeType(const char* type) { SetTo(type); }

status_t BMimeType::SetTo(const char* type) {
  fType.clear();
  if (type == nullptr || !IsValidType(type)) return B_BAD_VALUE;
  fType = type;
  return B_OK;
}

std::string BMimeType::UserAssociationFile() { return config_home_folder() + "/mimeapps.list"; }

status_t BMimeType::GetPreferredApp(char* signature, app_verb verb) const {
  if (signature == nullptr) return B_BAD_VALUE;
  signature[0] = '\0';
  if (fType.empty()) return B_NO_INIT;
  if (verb != B_OPEN) return B_BAD_VALUE;
  std::string freedesktopType = DesktopMapping::FreedesktopType(fType);
  DefaultApplication found(freedesktopType);
  if (!found.Found()) return B_ENTRY_NOT_FOUND;
  std::string name = DesktopMapping::SignatureFor(found.DesktopId(), freedesktopType);
  // The name must leave room for its terminating NUL, which the copy below includes.
  if (name.empty() || name.size() >= B_MIME_TYPE_LENGTH) return B_ENTRY_NOT_FOUND;
  memcpy(signature, name.c_str(), name.size() + 1);
  return B_OK;
}

status_t BMimeType::SetPreferredApp(const char* signature, app_verb verb) {
  if (fType.empty()) return B_NO_INIT;
  if (signature == nullptr || verb != B_OPEN) return B_BAD_VALUE;
  std::string desktopId = DesktopMapping::DesktopIdFor(signature);
  bool systemMail = DesktopMapping::IsSystemMail(signature);
  if (desktopId.empty() && !systemMail) return B_BAD_VALUE;

  std::string path = UserAssociationFile();
  std::string content;
  status_t status = read_file_bounded(path.c_str(), DefaultApplication::kMaxFileBytes, &content);
  // A missing file counts as empty and is created by the write. Any other read error must stop
  // here, or the write would replace the user's existing associations with this one entry.
  if (status != B_OK && status != B_ENTRY_NOT_FOUND) return status;
  KeyFile file(content);
  std::string type = DesktopMapping::FreedesktopType(fType);
  if (systemMail) file.RemoveEntry(DefaultApplication::kDefaultGroup, type);
  else file.SetEntry(DefaultApplication::kDefaultGroup, type, desktopId + ";");
  std::string text = file.Text();
  // Nothing is written when the edit changes nothing, for example when removing an entry that is
  // not there.
  if (text == content) return B_OK;
  return write_file_atomically(path.c_str(), text.data(), text.size());
}
