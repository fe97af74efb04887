// SPDX-License-Identifier: MIT
#include "platform/app/BArchivable.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/app/AddOnImage.h"

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, instantiation_func> functions;
};

// Never destroyed: libraries may register and look up while the process
// ends.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

// The most derived class an archive names: its last "class" value.
const char* ArchivedClass(const BMessage* archive) {
  int32 count = 0;
  if (!archive || archive->GetInfo("class", nullptr, &count) != B_OK) return nullptr;
  const char* name = nullptr;
  archive->FindString("class", count - 1, &name);
  return name;
}

// Loads the image of the installed application that the archive's
// "add_on" names, so that it registers its classes.
status_t load_add_on_of(const BMessage* archive) {
  const char* signature = nullptr;
  if (archive->FindString("add_on", &signature) != B_OK) return B_NAME_NOT_FOUND;
  return load_add_on_image(signature);
}

}  // namespace

BArchivable::BArchivable(BMessage*) {}

BArchivable::~BArchivable() = default;

status_t BArchivable::Archive(BMessage* archive, bool) const { return archive ? B_OK : B_BAD_VALUE; }

void register_instantiation_func(const char* className, instantiation_func func) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.functions[className] = func;
}

instantiation_func find_instantiation_func(BMessage* archive) {
  const char* className = ArchivedClass(archive);
  if (!className) return nullptr;
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.functions.find(className);
  return it == registry.functions.end() ? nullptr : it->second;
}

BArchivable* instantiate_object(BMessage* archive) {
  instantiation_func func = find_instantiation_func(archive);
  if (!func && ArchivedClass(archive) && load_add_on_of(archive) == B_OK)
    func = find_instantiation_func(archive);
  return func ? func(archive) : nullptr;
}
