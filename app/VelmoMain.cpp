// SPDX-License-Identifier: MIT
// The program's entry, called by the velmo executable's launcher once this
// process is to run Velmo. The launch arguments reach the program through
// Velmo::ArgvReceived.
#include "app/Velmo.h"
#include "platform/launch/ProgramLoader.h"

extern "C" int velmo_main(int, char**, const ProgramLoader::Handed* handed) {
  ProgramLoader::TakeOver(handed);
  Velmo* velmo = new Velmo();
  velmo->Run();
  delete velmo;
  return 0;
}
