// SPDX-License-Identifier: MIT
// The People editor, velmo-people: the program that the desktop starts for
// "application/x-person" (Velmo's "Add new contact" among others). It opens
// one window in which the user makes a person file.
#pragma once

#include "platform/app/BApplication.h"

// The People editor's signature.
inline constexpr char kPeopleSignature[] = "application/x-vnd.Velmo-People";

class VelmoPeople : public BApplication {
 public:
  // Makes and shows the window; it saves into `folder`, the People folder
  // unless a test says otherwise.
  explicit VelmoPeople(const char* folder = "/boot/home/people");
};
