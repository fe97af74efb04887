// SPDX-License-Identifier: MIT
// What the system's launcher knows of a program file: its signature, launch
// mode and desktop entry. On this platform a program states them in its
// own executable, with one BLaunchAttributes object at namespace scope:
//   static const BLaunchAttributes kAttributes("application/x-vnd.Me", B_SINGLE_LAUNCH, "me.desktop");
// A program, library or test that states none runs as B_MULTIPLE_LAUNCH
// with no desktop entry. The application whose signature they name hands
// them to the rest of the platform (the MIME database's mapping, the
// display's window class). The other launch attributes (types, version,
// descriptions, icons) go into the desktop entry and the version header
// under packaging/.
#pragma once

#include "platform/support/SupportDefs.h"

enum : uint32 {
  // One instance at a time: a later launch hands its arguments to the
  // running one (its ArgvReceived) and ends.
  B_SINGLE_LAUNCH = 0,
  B_MULTIPLE_LAUNCH = 1,
};

class BLaunchAttributes {
 public:
  // Registers the program's attributes; `signature` and `desktopId` (the
  // file name of the program's desktop entry, "me.desktop") must outlive
  // the program (string literals). One object per program.
  BLaunchAttributes(const char* signature, uint32 launchMode, const char* desktopId);

  const char* Signature() const { return fSignature; }
  uint32 LaunchMode() const { return fLaunchMode; }
  const char* DesktopId() const { return fDesktopId; }

  // The attributes the program registered, or null.
  static const BLaunchAttributes* OfProgram();

 private:
  const char* fSignature;
  uint32 fLaunchMode;
  const char* fDesktopId;
};
