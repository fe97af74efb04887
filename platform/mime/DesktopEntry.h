// SPDX-License-Identifier: MIT
// A desktop entry file (the freedesktop Desktop Entry format): what an
// application launcher needs of it, above all its command line.
#pragma once

#include <string>
#include <vector>

#include "platform/support/SupportDefs.h"

class DesktopEntry {
 public:
  // Bounds on what is read.
  static constexpr size_t kMaxFileBytes = 1024 * 1024;

  // Reads and parses the file at `path`; see InitCheck.
  explicit DesktopEntry(const std::string& path);
  // Parses `content` as a file's text (tests).
  static DesktopEntry FromText(const std::string& content);

  // B_OK when the file was read and has a "[Desktop Entry]" group; else
  // the read error or B_BAD_DATA.
  status_t InitCheck() const { return fStatus; }
  // True for an entry that can be started: of type "Application", not
  // hidden, with a usable command line.
  bool IsLaunchable() const;

  // The program and its arguments from the "Exec" key, under the format's
  // quoting rules: arguments split at unquoted spaces, double quotes
  // grouping an argument in which '\' escapes '"', '`', '$' and '\'; the
  // field codes (%f, %u, %U, ...) dropped, an argument that was only one
  // removed, and "%%" a '%'. Empty when the key is missing or malformed
  // (an unclosed quote).
  std::vector<std::string> CommandLine() const;
  // Splits a raw "Exec" value as CommandLine does (exposed for tests).
  static std::vector<std::string> SplitExec(const std::string& rawValue);

 private:
  DesktopEntry() = default;
  void Parse(const std::string& content);

  status_t fStatus = B_NO_INIT;
  std::string fType;
  std::string fExec;
  bool fHidden = false;
};
