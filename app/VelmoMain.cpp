// SPDX-License-Identifier: MIT
// The program's entry, called by the velmo executable's launcher once this
// process is to run Velmo. The launch arguments reach the program through
// Velmo::ArgvReceived, as the launcher hands them: with the files to
// attach named by their absolute names.
#include "app/Velmo.h"
#include "platform/launch/ProgramLoader.h"

extern "C" int velmo_main(int argc, char** argv, const ProgramLoader::Handed* handed) {
  ProgramLoader::TakeOver(handed);
  Velmo* velmo = new Velmo();
  velmo->SetLaunchArguments(std::vector<std::string>(argv, argv + argc));
  velmo->Run();
  delete velmo;
  return 0;
}
