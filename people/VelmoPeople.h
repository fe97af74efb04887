// SPDX-License-Identifier: MIT
// The People editor, velmo-people: the program that the desktop starts for
// "application/x-person" (Velmo's "Add new contact" among others). It opens
// one window: on the person file named by its first argument (as the
// desktop hands it a file to open), else one in which the user makes a new
// person file.
#pragma once

#include "platform/app/BApplication.h"

// The People editor's signature.
inline constexpr char kPeopleSignature[] = "application/x-vnd.Velmo-People";

class VelmoPeople : public BApplication {
 public:
  // Makes and shows the window, on the person file `file` when one is
  // given (see PersonWindow); it saves new people into `folder`, the
  // People folder unless a test says otherwise.
  explicit VelmoPeople(const char* folder = "/boot/home/people", const char* file = nullptr);
};
