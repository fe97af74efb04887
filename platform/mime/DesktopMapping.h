// SPDX-License-Identifier: MIT
// How the original system's names meet the freedesktop ones: MIME types
// of the program to freedesktop types, and application signatures to
// desktop entry ids. The only place that knows these pairs. The platform
// knows no program by name: the running program's own pair is handed in
// (by its application, from its launch attributes).
#pragma once

#include <string>

class DesktopMapping {
 public:
  // The system mail program's signature: whatever handles mail links when
  // the running program does not.
  static constexpr const char* kSystemMailSignature = "application/x-vnd.Be-MAIL";
  // The freedesktop type of mail links: the mailto scheme handler.
  static constexpr const char* kMailtoSchemeType = "x-scheme-handler/mailto";

  // Makes `signature` the running program, whose desktop entry is
  // `desktopId`. Both must outlive every use of the mapping (string
  // literals). Called before any other thread runs; a later call replaces
  // the pair.
  static void SetProgram(const char* signature, const char* desktopId);

  // The freedesktop type that stands for `type`: the mail-link types
  // ("text/x-email", "application/mailto") are the mailto scheme handler;
  // any other type is itself.
  static std::string FreedesktopType(const std::string& type);
  // The running program's desktop entry id for its signature (compared
  // without regard to letter case); "" for any other signature, or when no
  // program was set.
  static std::string DesktopIdFor(const std::string& signature);
  // True for the system mail program's signature (any letter case).
  static bool IsSystemMail(const std::string& signature);
  // The signature for `desktopId` as the default of `freedesktopType`: the
  // running program's own entry is the running program; any other handler
  // of mail links is the system mail program; "" otherwise.
  static std::string SignatureFor(const std::string& desktopId, const std::string& freedesktopType);
};
