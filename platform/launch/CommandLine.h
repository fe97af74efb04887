// SPDX-License-Identifier: MIT
// What a program checks before it starts, in three steps (Check takes them
// all as a program's main does).
//
// ReadOptions: "--help" (the usage line, the program's summary, the
// options and its manual page) and "--version" ("NAME VERSION") answer on
// standard output and end the program with status 0, before it touches a
// display or a running instance. The program's file option, when it has
// one, is left for ReadFiles. Any other argument that begins with "-" is
// an unknown option: a line naming it and the usage line go to standard
// error, status 2. Every other argument is left to the program, which
// reads it in ArgvReceived.
//
// ReadFiles: every file the file option names must be a file this process
// can read; its name is made absolute, from the folder the command was
// started in, so that a running instance, in a folder of its own, finds
// it. Otherwise one line per file saying why goes to standard error, and
// the program ends with status 1 before anything starts or is handed over.
//
// CheckDisplay: without a display (DisplayProbe) one line saying so goes to
// standard error, status 1. A launch that only hands its arguments to a
// running instance needs no display, so this step belongs after the
// hand-over where the program can take that apart.
#pragma once

#include <cstdio>
#include <vector>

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
    // The program's option that names files ("--attach"), or null for
    // none: the arguments after it, up to the next one that begins with
    // "-" or with `linkScheme` (in any letter case), are file names. It
    // may be given more than once, and needs at least one file.
    const char* fileOption = nullptr;
    // Its lines in --help, each beginning "  " and ending in a line feed
    // (in English, marked N_(); --help translates them).
    const char* fileOptionHelp = nullptr;
    // The launch argument the program takes besides files ("mailto:"), or
    // null; it ends a list of files.
    const char* linkScheme = nullptr;
  };

  // The answer of every step when the program should go on.
  static constexpr int kStart = -1;

  // Reads argv[1] to argv[argc - 1]; writes to `out` and `err`. Returns
  // the status to exit with, or kStart.
  static int ReadOptions(int argc, const char* const* argv, const Program& program, FILE* out, FILE* err);
  // Checks the files of the file option in argv[1] to argv[argc - 1] and
  // points each such argv entry at its absolute name, a text that lives as
  // long as the process. Writes to `err`. Returns 1 when a file cannot be
  // read, 2 when the option is followed by no file, else kStart; argv is
  // changed only when it returns kStart.
  static int ReadFiles(int argc, char** argv, const Program& program, FILE* err);
  // 1 after writing the line to `err` when no display can be reached,
  // else kStart.
  static int CheckDisplay(const Program& program, FILE* err);

  // The indices in argv[1] to argv[argc - 1] of the arguments that name
  // files of the option `fileOption` (see Program; `linkScheme` may be
  // null), in order; for the program to find them in ArgvReceived.
  static std::vector<int> FileArguments(int argc, const char* const* argv, const char* fileOption,
                                        const char* linkScheme);

  // A hand-over of the arguments to a running instance: true when one
  // took them, and the launch is done.
  using HandOver = bool (*)(int argc, char** argv);
  // ReadOptions, ReadFiles and CheckDisplay on standard output and error,
  // with handOver (when not null) tried before CheckDisplay: status 0 when
  // it handed the arguments over. Returns the status to exit with, or
  // kStart; argv then names the files by their absolute names, for the
  // program it starts.
  static int Check(int argc, char** argv, const Program& program, HandOver handOver = nullptr);
};
