// SPDX-License-Identifier: MIT
#include "people/VelmoPeople.h"

#include "people/PersonWindow.h"

// Sets up the application before its one window, which posts to be_app.
VelmoPeople::VelmoPeople(const char* folder, const char* file) : BApplication(kPeopleSignature) {
  (new PersonWindow(folder, file))->Show();
}
