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

  // Runs the program stated by the executable's launch attributes:
  // `library` is the program library's file name, in the folder of this
  // launch library; `entry` the name of its Entry.
  // Returns 0 when the arguments were handed to the running instance, the
  // entry's status when it ran, or 1, with a message on standard error,
  // when the library or its entry cannot be loaded.
  static int Run(int argc, char** argv, const char* library, const char* entry);
};
