// SPDX-License-Identifier: MIT
// What a program checks before it starts, in two steps (Check takes both
// as a program's main does).
//
// ReadOptions: "--help" (the usage line, the program's summary, the
// options and its manual page) and "--version" ("NAME VERSION") answer on
// standard output and end the program with status 0, before it touches a
// display or a running instance. Any other argument that begins with "-"
// is an unknown option: a line naming it and the usage line go to standard
// error, status 2. Every other argument is left to the program, which reads
// it in ArgvReceived.
//
// CheckDisplay: without a display (DisplayProbe) one line saying so goes to
// standard error, status 1. A launch that only hands its arguments to a
// running instance needs no display, so this step belongs after the
// hand-over where the program can take that apart.
#pragma once

#include <cstdio>

class CommandLine {
 public:
  // What a program says of itself; every text outlives the call.
  struct Program {
    const char* name;     // "velmo"
    const char* usage;    // what follows "Usage: NAME ", e.g. "[--help | --version]"
    const char* summary;  // what the program does: the lines --help prints
                          // between the usage line and the options (in
                          // English, marked N_(); --help translates it)
    const char* version;  // "0.9.0"
  };

  // The answer of both steps when the program should go on.
  static constexpr int kStart = -1;

  // Reads argv[1] to argv[argc - 1]; writes to `out` and `err`. Returns
  // the status to exit with, or kStart.
  static int ReadOptions(int argc, const char* const* argv, const Program& program, FILE* out, FILE* err);
  // 1 after writing the line to `err` when no display can be reached,
  // else kStart.
  static int CheckDisplay(const Program& program, FILE* err);

  // A hand-over of the arguments to a running instance: true when one
  // took them, and the launch is done.
  using HandOver = bool (*)(int argc, char** argv);
  // ReadOptions and CheckDisplay on standard output and error, with
  // handOver (when not null) tried between them: status 0 when it handed
  // the arguments over. Returns the status to exit with, or kStart.
  static int Check(int argc, char** argv, const Program& program, HandOver handOver = nullptr);
};
