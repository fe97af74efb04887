// SPDX-License-Identifier: MIT
#include "platform/app/AddOnImage.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>

#include "platform/storage/StorageDefs.h"

namespace {

bool IsNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-' || c == '_';
}

// One part of a type: not empty, no leading '.', only name characters.
bool IsTypePart(const std::string& part) {
  return !part.empty() && part[0] != '.' && std::all_of(part.begin(), part.end(), IsNameCharacter);
}

// The folder of the library that holds this code: the platform's own.
std::string PlatformLibraryFolder() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&add_on_image_path), &info) == 0 || !info.dli_fname) return "";
  const std::string library = info.dli_fname;
  const size_t slash = library.rfind('/');
  return slash == std::string::npos ? "." : library.substr(0, slash);
}

}  // namespace

std::string add_on_image_path(const char* signature) {
  if (!signature) return "";
  std::string name = signature;
  const size_t slash = name.find('/');
  if (name.size() >= B_MIME_TYPE_LENGTH || slash == std::string::npos) return "";
  if (!IsTypePart(name.substr(0, slash)) || !IsTypePart(name.substr(slash + 1))) return "";
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  name[slash] = '_';
  const std::string folder = PlatformLibraryFolder();
  if (folder.empty()) return "";
  return folder + "/images/" + name + ".so";
}

status_t load_add_on_image(const char* signature) {
  const std::string path = add_on_image_path(signature);
  if (path.empty()) return B_BAD_VALUE;
  // Never closed: the image's registrations point into it.
  return dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL) ? B_OK : B_ENTRY_NOT_FOUND;
}
