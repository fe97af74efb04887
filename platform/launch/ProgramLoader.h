// SPDX-License-Identifier: MIT
// The start of a program whose executable is only a launcher. A later
// launch of a single-launch program hands its arguments to the running
// instance with nothing but this launch library loaded, so it never pays
// for mapping the interface libraries it would not use. Only the process
// that is to run the program (the first instance, or one that runs alone)
// loads the program's library, keeping the single-launch lock, socket and
// listener it holds (SingleLaunch::Leave), and calls its entry.
#pragma once

class ProgramLoader {
 public:
  // The entry the program's library exports (with C linkage): it runs the
  // program with the process's arguments and returns its exit status.
  using Entry = int (*)(int argc, char** argv);

  // Tries the single launch that the executable's launch attributes
  // state. True when a running instance took the arguments (the process
  // should exit 0); otherwise the started launch, owner or not, is left
  // for the application object (SingleLaunch::Leave). A launch that may
  // not run ends the process here (SingleLaunch::Conclude).
  static bool HandedOver(int argc, char** argv);
  // Loads `library`, the program library's file name, from the folder of
  // this launch library, and runs its entry named `entry`. Returns the
  // entry's status, or 1, with a message on standard error, when the
  // library or its entry cannot be loaded.
  static int Load(int argc, char** argv, const char* library, const char* entry);
};
