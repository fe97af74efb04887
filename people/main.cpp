// SPDX-License-Identifier: MIT
#include "people/VelmoPeople.h"

// Runs the editor to its end; the exit status is 0 whatever Run returns.
int main() {
  VelmoPeople* people = new VelmoPeople();
  people->Run();
  delete people;
  return 0;
}
