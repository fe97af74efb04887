// SPDX-License-Identifier: MIT
#include "platform/launch/ProgramLoader.h"
#include "platform/support/Translation.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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

// `library` relative to the folder of this process's executable, where
// the build and the installation put the program's libraries; found by
// path rather than by a search, which the environment could lead
// elsewhere. "" when the executable's path cannot be read.
std::string BesideThisExecutable(const char* library) {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return "";
  const std::string path(self, size_t(length));
  return path.substr(0, path.rfind('/') + 1) + library;
}

}  // namespace

int ProgramLoader::Load(int argc, char** argv, const char* library, const char* entry) {
  // Kept until the process ends: the program may use the launch's strings.
  static std::unique_ptr<SingleLaunch> launch;
  static SingleLaunch::Held held;
  launch = SingleLaunch::TakeLeft();
  if (launch) held = launch->Release();
  const Handed handed = {BLaunchAttributes::OfProgram(), launch ? &held : nullptr};
  // Loaded for good: the program's objects live until the process ends;
  // bound lazily, as the dynamic linker binds a program's libraries.
  const std::string path = BesideThisExecutable(library);
  void* image = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_LAZY | RTLD_GLOBAL);
  Entry start = image ? reinterpret_cast<Entry>(dlsym(image, entry)) : nullptr;
  if (!start) {
    std::fprintf(stderr, T("%s: cannot load the program: %s\n"), argc > 0 ? argv[0] : "launcher",
                 path.empty() ? T("the executable's path is unknown") : dlerror());
    return 1;
  }
  return start(argc, argv, &handed);
}

void ProgramLoader::TakeOver(const Handed* handed) {
  if (!handed) return;
  const BLaunchAttributes* attributes = handed->attributes;
  if (attributes && !BLaunchAttributes::OfProgram()) {
    static const BLaunchAttributes inherited(attributes->Signature(), attributes->LaunchMode(),
                                             attributes->DesktopId());
  }
  if (handed->launch) SingleLaunch::Leave(SingleLaunch::Adopt(*handed->launch));
}
