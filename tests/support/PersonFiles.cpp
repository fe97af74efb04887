// SPDX-License-Identifier: MIT
#include "tests/support/PersonFiles.h"

#include <dirent.h>
#include <sys/xattr.h>

#include <filesystem>
#include <fstream>

// Makes files with extended attributes, reads the attributes back and lists folders. MakeTypedFile
// sets its attributes through SetUserAttr, which, like UserAttr, adds the `user.` prefix itself,
// so callers pass names without it.
bool SetUserAttr(const std::string& path, const std::string& name, const std::string& value) {
  return setxattr(path.c_str(), ("user." + name).c_str(), value.data(), value.size(), 0) == 0;
}

std::string UserAttr(const std::string& path, const std::string& name) {
  char value[1024];
  const ssize_t size = getxattr(path.c_str(), ("user." + name).c_str(), value, sizeof(value));
  // A value larger than the buffer makes getxattr fail too, so it reads as "(none)"; an empty
  // value gives "". Building the string from the size keeps NUL bytes.
  return size < 0 ? "(none)" : std::string(value, size_t(size));
}

std::string MakeTypedFile(const std::string& folder, const std::string& name, const std::string& type,
                          const std::string& nickname, const std::string& email) {
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/" + name;
  std::ofstream(path) << "";
  if (!type.empty()) SetUserAttr(path, "mime_type", type);
  if (!nickname.empty()) SetUserAttr(path, "META:nickname", nickname);
  if (!email.empty()) SetUserAttr(path, "META:email", email);
  return path;
}

// Keeps readdir's order, which need not be alphabetical, and sorts nothing. A folder that cannot
// be opened gives an empty list, just as an empty folder does.
std::vector<std::string> ListingOrder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}
