// SPDX-License-Identifier: MIT
// The velmo executable: a launcher. Its options are answered, the files
// to attach checked and named from the caller's folder, and a mail link or
// files given while Velmo runs are handed to the running instance with
// only the launch code and the C library loaded; the program
// (libvelmo_program, its velmo_main) is loaded only when this process is
// to run it.
#include "app/LaunchOptions.h"
#include "packaging/velmo_version.h"
#include "platform/launch/CommandLine.h"
#include "platform/launch/ProgramLoader.h"
#include "platform/support/Translation.h"

namespace {

const CommandLine::Program kVelmoCommandLine = {
    "velmo",
    "[--help | --version] [--attach FILE...] [mailto:LINK]",
    N_("Compose and send a mail over SMTP. A mail link (RFC 6068) fills To, Subject\n"
       "and the message text; a Velmo that runs already takes the link into its window.\n"),
    kVelmoVersion,
    kAttachOption,
    N_("  --attach FILE...\n"
       "             attach the files to the mail (up to the next option or link);\n"
       "             when one is missing or unreadable nothing is attached\n"),
    kLinkScheme};

}  // namespace

// The launch arguments reach the program through Velmo::ArgvReceived;
// here only the options are read, the hand-over tried and the display
// checked, before anything starts.
int main(int argc, char** argv) {
  Translation::Start();
  if (const int status = CommandLine::Check(argc, argv, kVelmoCommandLine, ProgramLoader::HandedOver);
      status != CommandLine::kStart)
    return status;
  return ProgramLoader::Load(argc, argv, VELMO_PROGRAM_LIBRARY, "velmo_main");
}
