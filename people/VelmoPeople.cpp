// SPDX-License-Identifier: MIT
#include "people/VelmoPeople.h"

#include "people/PersonWindow.h"

// Sets up the application before its window, which posts to be_app.
VelmoPeople::VelmoPeople(const char* folder) : BApplication(kPeopleSignature) {
  (new PersonWindow(folder))->Show();
}
