// SPDX-License-Identifier: MIT
#include "platform/storage/BPath.h"

#include <unistd.h>

#include <cerrno>

#include "platform/storage/PathMapping.h"

namespace {

// Turns a given path into an absolute one held as text, and splits it at its last slash. SetTo
// maps the path first, and only a result that is still relative is put below the current folder.
// Leaf and Parent rely on the leading slash this ensures.
std::string CurrentFolder() {
  std::string folder(256, '\0');
  while (!getcwd(folder.data(), folder.size())) {
    if (errno != ERANGE) return "/";
    folder.resize(folder.size() * 2);
  }
  folder.resize(folder.find('\0'));
  return folder;
}

}  // namespace

BPath::BPath(const char* path) { SetTo(path); }

status_t BPath::SetTo(const char* path) {
  Unset();
  if (!path || !*path) return fStatus = B_BAD_VALUE;
  std::string mapped = map_path(path);
  if (mapped.front() != '/') mapped = CurrentFolder() + "/" + mapped;
  while (mapped.size() > 1 && mapped.back() == '/') mapped.pop_back();
  fPath = std::move(mapped);
  return fStatus = B_OK;
}

void BPath::Unset() {
  fPath.clear();
  fStatus = B_NO_INIT;
}

const char* BPath::Path() const { return fStatus == B_OK ? fPath.c_str() : nullptr; }

const char* BPath::Leaf() const {
  if (fStatus != B_OK) return nullptr;
  // A slash is always found: "/a/b" gives "b", and "/" gives the empty string at the terminator.
  return fPath.c_str() + fPath.rfind('/') + 1;
}

std::string BPath::Parent() const {
  if (fStatus != B_OK) return std::string();
  size_t slash = fPath.rfind('/');
  return slash == 0 ? std::string("/") : fPath.substr(0, slash);
}
