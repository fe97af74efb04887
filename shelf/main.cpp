// SPDX-License-Identifier: MIT
#include "packaging/velmo_version.h"
#include "platform/launch/CommandLine.h"
#include "platform/support/Translation.h"
#include "shelf/VelmoShelf.h"

namespace {

// Settles the command line first and builds the shelf application only when the check returns
// kStart.
const CommandLine::Program kShelfCommandLine = {
    "velmo-shelf", "[--help | --version]",
    N_("Show the shelf: a window that keeps replicants, such as Velmo's compose form\n"
       "dragged out by its handle, working across restarts.\n"),
    kVelmoVersion};

}  // namespace

int main(int argc, char** argv) {
  // Runs before the check, whose help text is translated.
  Translation::Start();
  // Any other status becomes the exit code: 0 after --help, 2 after an unknown option such as -x.
  if (const int status = CommandLine::Check(argc, argv, kShelfCommandLine); status != CommandLine::kStart)
    return status;
  VelmoShelf* shelf = new VelmoShelf();
  shelf->Run();
  delete shelf;
  return 0;
}
