// SPDX-License-Identifier: MIT
#include "platform/mime/DefaultApplication.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "platform/mime/DesktopEntry.h"
#include "platform/mime/DesktopFolders.h"
#include "platform/mime/KeyFile.h"
#include "platform/storage/BoundedRead.h"

namespace {

// Picks the application for a type by trying candidate desktop ids in order of importance until
// one is accepted. The constructor reads the association files and walks them twice, first for
// defaults and then for added associations, before it turns to the caches. Each candidate goes
// through Accept, which has Locate find its file and checks that it can be launched. Only an
// accepted candidate sets the members, so a search without success leaves both empty.
bool IsFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A desktop id may stand for a file in a subfolder: "a-b-c.desktop" is
// "a-b-c.desktop", "a/b-c.desktop", "a/b/c.desktop" or "a-b/c.desktop".
std::string LocateIn(const std::string& folder, const std::string& rest) {
  if (IsFile(folder + "/" + rest)) return folder + "/" + rest;
  // Each dash may be a folder separator, tried from the left. For "a-b-c.desktop" the first dash
  // searches folder "a" for "b-c.desktop", which may in turn lead to "a/b/c.desktop"; if that
  // finds nothing, the second dash tries "a-b/c.desktop".
  for (size_t dash = rest.find('-'); dash != std::string::npos; dash = rest.find('-', dash + 1)) {
    std::string sub = folder + "/" + rest.substr(0, dash);
    if (!IsFolder(sub)) continue;
    std::string found = LocateIn(sub, rest.substr(dash + 1));
    if (!found.empty()) return found;
  }
  return "";
}

// Every mimeapps.list to consult, most important first.
std::vector<std::string> AssociationFiles() {
  std::vector<std::string> folders = DesktopFolders::ConfigFolders();
  for (std::string& folder : DesktopFolders::ApplicationFolders()) folders.push_back(folder);
  std::vector<std::string> prefixes;
  for (const std::string& desktop : DesktopFolders::CurrentDesktops()) prefixes.push_back(desktop + "-");
  // The empty prefix comes last, so within a folder the plain mimeapps.list follows the
  // desktop-specific ones.
  prefixes.push_back("");
  std::vector<std::string> files;
  for (const std::string& folder : folders)
    for (const std::string& prefix : prefixes) files.push_back(folder + "/" + prefix + "mimeapps.list");
  return files;
}

KeyFile ReadKeyFile(const std::string& path) {
  std::string content;
  read_file_bounded(path.c_str(), DefaultApplication::kMaxFileBytes, &content);
  return KeyFile(content);
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

DefaultApplication::DefaultApplication(const std::string& freedesktopType) {
  std::vector<KeyFile> files;
  for (const std::string& path : AssociationFiles()) files.push_back(ReadKeyFile(path));
  // Defaults of every file come before any added association, and the removed lists do not affect
  // them.
  for (const KeyFile& file : files)
    for (const std::string& id : file.FindList(kDefaultGroup, freedesktopType))
      if (Accept(id)) return;
  std::vector<std::string> removed;
  for (const KeyFile& file : files) {
    // Removals pile up from file to file, and a file's own are taken in before its additions. An
    // id removed in the second file is thus left out there, in the third and in the caches, but an
    // addition in the first file still counts.
    for (const std::string& id : file.FindList(kRemovedGroup, freedesktopType)) removed.push_back(id);
    for (const std::string& id : file.FindList(kAddedGroup, freedesktopType))
      if (!Contains(removed, id) && Accept(id)) return;
  }
  for (const std::string& folder : DesktopFolders::ApplicationFolders()) {
    KeyFile cache = ReadKeyFile(folder + "/mimeinfo.cache");
    for (const std::string& id : cache.FindList("MIME Cache", freedesktopType))
      if (!Contains(removed, id) && Accept(id)) return;
  }
}

bool DefaultApplication::Accept(const std::string& desktopId) {
  std::string path = Locate(desktopId);
  if (path.empty() || !DesktopEntry(path).IsLaunchable()) return false;
  fDesktopId = desktopId;
  fEntryPath = path;
  return true;
}

std::string DefaultApplication::Locate(const std::string& desktopId) {
  if (desktopId.empty() || desktopId[0] == '.' || desktopId.find('/') != std::string::npos) return "";
  for (const std::string& folder : DesktopFolders::ApplicationFolders()) {
    std::string found = LocateIn(folder, desktopId);
    // The first folder that has the entry decides. If that entry is hidden or cannot be launched,
    // Accept refuses the id even when a later folder has a usable one.
    if (!found.empty()) return found;
  }
  return "";
}
