// SPDX-License-Identifier: MIT
#include "people/VelmoPeople.h"
#include "platform/support/Translation.h"

// The first argument, if any, is the person file to open (the desktop
// entry's %f); later ones are ignored.
int main(int argc, char** argv) {
  Translation::Start();
  VelmoPeople* people = new VelmoPeople("/boot/home/people", argc > 1 ? argv[1] : nullptr);
  people->Run();
  delete people;
  return 0;
}
