// SPDX-License-Identifier: MIT
// Finds the default application of a freedesktop MIME type as the MIME
// Applications Associations rules say: the "[Default Applications]" of
// every mimeapps.list (desktop-specific ones first) in the config folders
// and then the applications folders, and failing that their "[Added
// Associations]" and each applications folder's mimeinfo.cache, leaving
// out what "[Removed Associations]" removed. Only an installed desktop
// entry that can be launched counts.
#pragma once

#include <string>

class DefaultApplication {
 public:
  // The association files' sections.
  static constexpr const char* kDefaultGroup = "Default Applications";
  static constexpr const char* kAddedGroup = "Added Associations";
  static constexpr const char* kRemovedGroup = "Removed Associations";
  // Bound on the size of an association file that is read.
  static constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;

  // Looks up `freedesktopType` ("x-scheme-handler/mailto"); see Found.
  explicit DefaultApplication(const std::string& freedesktopType);

  bool Found() const { return !fDesktopId.empty(); }
  // The desktop id ("velmo.desktop") and the entry's file; "" when none.
  const std::string& DesktopId() const { return fDesktopId; }
  const std::string& EntryPath() const { return fEntryPath; }

  // The file of the desktop entry with `desktopId` in the applications
  // folders ("a-b.desktop" may also be "a/b.desktop"); "" when there is
  // none or the id is not a plain file name.
  static std::string Locate(const std::string& desktopId);

 private:
  bool Accept(const std::string& desktopId);

  std::string fDesktopId;
  std::string fEntryPath;
};
