// The options a program reads before it starts. "--help" (the usage line,
// the program's summary, the options and its manual page) and "--version"
// ("NAME VERSION") answer on standard output and end the program with status 0, before it
// touches a display or a running instance. Any other argument that begins
// with "-" is an unknown option: a line naming it and the usage line go to
// standard error, status 2. Otherwise, without a display (DisplayProbe) one
// line saying so goes to standard error, status 1. Every other argument is
// left to the program, which reads it in ArgvReceived.
#pragma once

#include <cstdio>

class CommandLine {
 public:
  // What a program says of itself; every text outlives the call.
  struct Program {
    const char* name;     // "velmo"
    const char* usage;    // what follows "Usage: NAME ", e.g. "[--help | --version]"
    const char* summary;  // what the program does: the lines --help prints
                          // between the usage line and the options
    const char* version;  // "0.9.0"
  };

  // Check's answer when the program should start.
  static constexpr int kStart = -1;

  // Reads argv[1] to argv[argc - 1] and checks the display; writes to
  // `out` and `err`. Returns the status to exit with, or kStart.
  static int Check(int argc, const char* const* argv, const Program& program, FILE* out, FILE* err);
};
