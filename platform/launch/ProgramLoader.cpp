// SPDX-License-Identifier: MIT
#include "platform/launch/ProgramLoader.h"

#include <dlfcn.h>
#include <strings.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/launch/LaunchAttributes.h"
#include "platform/launch/SingleLaunch.h"

bool ProgramLoader::HandedOver(int argc, char** argv) {
  const BLaunchAttributes* attributes = BLaunchAttributes::OfProgram();
  if (!attributes || attributes->LaunchMode() != B_SINGLE_LAUNCH) return false;
  auto launch = std::make_unique<SingleLaunch>(attributes->Signature());
  const std::vector<std::string> arguments(argv, argv + argc);
  const SingleLaunch::Outcome outcome = launch->Start(arguments, nullptr);
  if (outcome == SingleLaunch::Outcome::kHandedOver) return true;
  launch->Conclude(outcome);
  SingleLaunch::Leave(std::move(launch));
  return false;
}

namespace {

// `library` in the folder of this launch library, where the build and the
// installation put the program's libraries; found by path rather than by
// a search, which the environment could lead elsewhere (and which a
// sanitizer's interception of dlopen does not make from here).
std::string BesideThisLibrary(const char* library) {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&ProgramLoader::HandedOver), &info) == 0 || !info.dli_fname)
    return library;
  const std::string self = info.dli_fname;
  const size_t slash = self.rfind('/');
  return slash == std::string::npos ? library : self.substr(0, slash + 1) + library;
}

}  // namespace

int ProgramLoader::Load(int argc, char** argv, const char* library, const char* entry) {
  // Loaded for good: the program's objects live until the process ends;
  // bound lazily, as the dynamic linker binds a program's libraries.
  void* image = dlopen(BesideThisLibrary(library).c_str(), RTLD_LAZY | RTLD_GLOBAL);
  Entry start = image ? reinterpret_cast<Entry>(dlsym(image, entry)) : nullptr;
  if (!start) {
    std::fprintf(stderr, "%s: cannot load the program: %s\n", argc > 0 ? argv[0] : "launcher", dlerror());
    return 1;
  }
  return start(argc, argv);
}
