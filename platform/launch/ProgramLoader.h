// SPDX-License-Identifier: MIT
// The start of a program whose executable is only a launcher. A later
// launch of a single-launch program hands its arguments to the running
// instance with nothing but the launch code (and the C library) loaded, so
// it never pays for mapping the interface libraries it would not use. Only
// the process that is to run the program (the first instance, or one that
// runs alone) loads the program's library, keeping the single-launch lock
// and socket it holds, and calls its entry.
//
// The launcher has its own copy of the launch code and of the C++ library,
// and the program's library has another: what passes from one to the other
// is the plain data of Handed.
#pragma once

#include "platform/launch/LaunchAttributes.h"
#include "platform/launch/SingleLaunch.h"

class ProgramLoader {
 public:
  // What the launcher hands to the program: the executable's launch
  // attributes (or null), and the launch it started (or null when it
  // started none, as for a program of B_MULTIPLE_LAUNCH). Both live as
  // long as the process.
  struct Handed {
    const BLaunchAttributes* attributes;
    const SingleLaunch::Held* launch;
  };
  // The entry the program's library exports (with C linkage): it calls
  // TakeOver(handed) and runs the program with the process's arguments,
  // and returns its exit status.
  using Entry = int (*)(int argc, char** argv, const Handed* handed);

  // Tries the single launch that the executable's launch attributes
  // state. True when a running instance took the arguments (the process
  // should exit 0); otherwise the started launch, owner or not, is kept
  // for Load. A launch that may not run ends the process here
  // (SingleLaunch::Conclude).
  static bool HandedOver(int argc, char** argv);
  // Loads the program's library at `library`, a path relative to the
  // folder of this process's executable, and runs its entry named `entry`
  // with what HandedOver kept. Returns the entry's status, or 1, with a
  // message on standard error, when the library or its entry cannot be
  // loaded.
  static int Load(int argc, char** argv, const char* library, const char* entry);

  // In the program's library, first thing in its entry: takes on the
  // launcher's attributes (unless this copy of the launch code has its
  // own, as when the launcher and the program share one) and leaves its
  // launch for the application object (SingleLaunch::Leave).
  static void TakeOver(const Handed* handed);
};
