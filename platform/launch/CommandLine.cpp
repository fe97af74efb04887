// SPDX-License-Identifier: MIT
#include "platform/launch/CommandLine.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <string>

#include "platform/launch/DisplayProbe.h"
#include "platform/support/Translation.h"

namespace {

// Answers --help and --version, rejects unknown options, rewrites named files in argv as absolute
// paths and confirms a display; each step returns kStart to go on or an exit status. Check runs
// the steps in that order and stops at the first result that isn't kStart. The hand-over sits
// between the file and display steps, so another instance gets names that don't depend on this
// folder, and a launch without a display can still succeed.
bool IsFileOption(const char* argument, const CommandLine::Program& program) {
  return program.fileOption != nullptr && strcmp(argument, program.fileOption) == 0;
}

// Whether `argument` ends a list of files: an option or a link.
bool EndsFiles(const char* argument, const char* linkScheme) {
  // An empty argument matches neither test, so it counts as a file name; stat then refuses it.
  return argument[0] == '-' ||
         (linkScheme != nullptr && strncasecmp(argument, linkScheme, strlen(linkScheme)) == 0);
}

// Why `name` cannot be attached, or "" when it is a file this process can
// read.
std::string Unreadable(const char* name) {
  struct stat status;
  // stat follows symbolic links, so a link to a readable regular file passes.
  if (stat(name, &status) != 0) return strerror(errno);
  if (S_ISDIR(status.st_mode)) return T("it is a folder, not a file");
  if (!S_ISREG(status.st_mode)) return T("it is not a plain file");
  if (access(name, R_OK) != 0) return strerror(errno);
  return "";
}

// `name` from the folder this process runs in; "" when that folder
// cannot be named (it was removed).
std::string Absolute(const char* name) {
  if (name[0] == '/') return name;
  char folder[PATH_MAX];
  if (getcwd(folder, sizeof folder) == nullptr) return "";
  std::string path(folder);
  // The root folder already ends in a slash: "a" becomes "/a" there, and "/home/a" when run from
  // "/home".
  if (path.back() != '/') path += '/';
  return path + name;
}

}  // namespace

int CommandLine::ReadOptions(int argc, const char* const* argv, const Program& program, FILE* out,
                             FILE* err) {
  // The first argument that decides wins: "--help --bad" returns 0, while "--bad --help" returns
  // 2.
  for (int i = 1; i < argc; i++) {
    const char* argument = argv[i];
    if (strcmp(argument, "--help") == 0) {
      fprintf(out,
              T("Usage: %s %s\n%s\n"
                "  --help     show this help and exit\n"
                "  --version  show the version and exit\n"
                "%s\n"
                "See %s(1).\n"),
              program.name, program.usage, T(program.summary),
              program.fileOptionHelp ? T(program.fileOptionHelp) : "", program.name);
      return 0;
    }
    if (strcmp(argument, "--version") == 0) {
      fprintf(out, "%s %s\n", program.name, program.version);
      return 0;
    }
    if (argument[0] == '-' && !IsFileOption(argument, program)) {
      fprintf(err, T("%s: unknown option '%s'\nUsage: %s %s\n"), program.name, argument, program.name,
              program.usage);
      return 2;
    }
  }
  return kStart;
}

std::vector<int> CommandLine::FileArguments(int argc, const char* const* argv, const char* fileOption,
                                            const char* linkScheme) {
  std::vector<int> files;
  bool inFiles = false;
  for (int i = 1; i < argc; i++) {
    // Tested before EndsFiles, which would take the option's own dash as the end of a list. For
    // "prog --attach a b mailto:x c --attach d" the result is 2, 3 and 7; c follows the link, so
    // it is left out.
    if (fileOption != nullptr && strcmp(argv[i], fileOption) == 0) {
      inFiles = true;
    } else if (EndsFiles(argv[i], linkScheme)) {
      inFiles = false;
    } else if (inFiles) {
      files.push_back(i);
    }
  }
  return files;
}

int CommandLine::ReadFiles(int argc, char** argv, const Program& program, FILE* err) {
  if (program.fileOption == nullptr) return kStart;
  for (int i = 1; i < argc; i++) {
    // The end test comes first, so argv[i + 1] is read only below argc. "--attach --attach a" is
    // refused, because the first option has no file of its own.
    if (IsFileOption(argv[i], program) && (i + 1 == argc || EndsFiles(argv[i + 1], program.linkScheme))) {
      fprintf(err, T("%s: %s needs the name of a file after it\nUsage: %s %s\n"), program.name,
              program.fileOption, program.name, program.usage);
      return 2;
    }
  }
  const std::vector<int> files = FileArguments(argc, argv, program.fileOption, program.linkScheme);
  std::vector<std::string> absolute;
  bool refused = false;
  for (const int i : files) {
    std::string why = Unreadable(argv[i]);
    // Refused files get an empty entry too, which keeps absolute[n] paired with files[n].
    absolute.push_back(why.empty() ? Absolute(argv[i]) : "");
    if (why.empty() && absolute.back().empty()) why = T("the folder it was named from is gone");
    if (why.empty()) continue;
    fprintf(err, T("%s: cannot attach '%s': %s\n"), program.name, argv[i], why.c_str());
    // The loop goes on after a refusal, so every bad file is reported in one run.
    refused = true;
  }
  if (refused) {
    fprintf(err, T("%s: nothing was attached\n"), program.name);
    return 1;
  }
  // Kept for the rest of the process: argv points into them. A deque
  // never moves what it holds.
  static std::deque<std::string> kept;
  // Reached only when no file was refused, so argv changes completely or not at all. A short
  // string may keep its text inside the object itself, so moving a kept string could leave argv
  // dangling.
  for (size_t n = 0; n < files.size(); n++) argv[files[n]] = kept.emplace_back(std::move(absolute[n])).data();
  return kStart;
}

int CommandLine::CheckDisplay(const Program& program, FILE* err) {
  if (DisplayProbe::Reachable()) return kStart;
  fprintf(err,
          T("%s: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset or unreachable)\n"),
          program.name);
  return 1;
}

int CommandLine::Check(int argc, char** argv, const Program& program, HandOver handOver) {
  if (const int status = ReadOptions(argc, argv, program, stdout, stderr); status != kStart) return status;
  if (const int status = ReadFiles(argc, argv, program, stderr); status != kStart) return status;
  // A null handOver, or one that returns false, falls through to the display check.
  if (handOver != nullptr && handOver(argc, argv)) return 0;
  return CheckDisplay(program, stderr);
}
