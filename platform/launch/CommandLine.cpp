// SPDX-License-Identifier: MIT
#include "platform/launch/CommandLine.h"

#include <cstring>

#include "platform/launch/DisplayProbe.h"
#include "platform/support/Translation.h"

int CommandLine::ReadOptions(int argc, const char* const* argv, const Program& program, FILE* out,
                             FILE* err) {
  for (int i = 1; i < argc; i++) {
    const char* argument = argv[i];
    if (strcmp(argument, "--help") == 0) {
      fprintf(out,
              T("Usage: %s %s\n%s\n"
                "  --help     show this help and exit\n"
                "  --version  show the version and exit\n\n"
                "See %s(1).\n"),
              program.name, program.usage, T(program.summary), program.name);
      return 0;
    }
    if (strcmp(argument, "--version") == 0) {
      fprintf(out, "%s %s\n", program.name, program.version);
      return 0;
    }
    if (argument[0] == '-') {
      fprintf(err, T("%s: unknown option '%s'\nUsage: %s %s\n"), program.name, argument, program.name,
              program.usage);
      return 2;
    }
  }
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
  if (handOver != nullptr && handOver(argc, argv)) return 0;
  return CheckDisplay(program, stderr);
}
