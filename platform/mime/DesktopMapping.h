// How the original system's names meet the freedesktop ones: MIME types
// of the program to freedesktop types, and application signatures to
// desktop entry ids. The only place that knows these pairs.
#pragma once

#include <string>

class DesktopMapping {
 public:
  // The program's signature and the system mail program's.
  static constexpr const char* kVelmoSignature = "application/x-vnd.Velmo";
  static constexpr const char* kSystemMailSignature = "application/x-vnd.Be-MAIL";
  // The freedesktop type of mail links: the mailto scheme handler.
  static constexpr const char* kMailtoSchemeType = "x-scheme-handler/mailto";

  // The freedesktop type that stands for `type`: the mail-link types
  // ("text/x-email", "application/mailto") are the mailto scheme handler;
  // any other type is itself.
  static std::string FreedesktopType(const std::string& type);
  // Velmo's desktop entry id for its signature (compared without regard
  // to letter case); "" for any other signature.
  static std::string DesktopIdFor(const std::string& signature);
  // True for the system mail program's signature (any letter case).
  static bool IsSystemMail(const std::string& signature);
  // The signature for `desktopId` as the default of `freedesktopType`:
  // Velmo's own entry is Velmo; any other handler of mail links is the
  // system mail program; "" otherwise.
  static std::string SignatureFor(const std::string& desktopId, const std::string& freedesktopType);
};
