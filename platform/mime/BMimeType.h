// SPDX-License-Identifier: MIT
// A MIME type and its preferred application, kept in the freedesktop
// association files.
//
// A type of the program maps to a freedesktop type (the mail-link type
// "text/x-email" is the "x-scheme-handler/mailto" scheme handler), and an
// application signature to a desktop entry (see DesktopMapping.h). The
// preferred application is what the freedesktop lookup finds
// (DefaultApplication.h). Setting it edits only the user's own
// $XDG_CONFIG_HOME/mimeapps.list, in its "[Default Applications]" group:
// Velmo's signature makes Velmo's desktop entry the default there; the
// system mail program's signature removes that per-user default, so that
// the system's own default applies again. Every other line of the file is
// kept, and the file is replaced whole (write_file_atomically).
#pragma once

#include <string>

#include "platform/storage/StorageDefs.h"
#include "platform/support/SupportDefs.h"

// What an application is preferred for. Only opening is kept.
enum app_verb { B_OPEN = 0 };

class BMimeType {
 public:
  BMimeType() = default;
  // As SetTo.
  explicit BMimeType(const char* type);

  // Takes `type` ("text/x-email"), copied: a "supertype/subtype" of
  // printable ASCII without spaces, shorter than B_MIME_TYPE_LENGTH.
  // B_BAD_VALUE otherwise, and the object is then uninitialised.
  status_t SetTo(const char* type);
  status_t InitCheck() const { return fType.empty() ? B_NO_INIT : B_OK; }
  // The type, or null when uninitialised; owned by the object.
  const char* Type() const { return fType.empty() ? nullptr : fType.c_str(); }

  // Copies the signature of the preferred application into `signature`,
  // a caller's buffer of at least B_MIME_TYPE_LENGTH bytes, NUL-terminated.
  // Velmo's desktop entry gives "application/x-vnd.Velmo"; any other
  // handler of mail links gives the system mail program's signature.
  // B_ENTRY_NOT_FOUND when no launchable application handles the type (or
  // none that has a signature), B_NO_INIT, B_BAD_VALUE for a null buffer
  // or another verb; the buffer is then set to "" (when not null).
  status_t GetPreferredApp(char* signature, app_verb verb = B_OPEN) const;
  // Makes `signature` the preferred application (see above). B_BAD_VALUE
  // for a signature without a desktop mapping or another verb; the read
  // and write errors of the association file (the file is then as it was).
  status_t SetPreferredApp(const char* signature, app_verb verb = B_OPEN);

  // The user's association file that SetPreferredApp edits.
  static std::string UserAssociationFile();

 private:
  std::string fType;
};
