#include "app/Velmo.h"
#include "packaging/velmo_version.h"
#include "platform/launch/CommandLine.h"

namespace {

const CommandLine::Program kVelmoCommandLine = {
    "velmo", "[--help | --version | mailto:LINK]",
    "Compose and send a mail over SMTP. A mail link (RFC 6068) fills To, Subject\n"
    "and the message text; a Velmo that runs already takes the link into its window.\n",
    kVelmoVersion};

}  // namespace

// The launch arguments reach the program through Velmo::ArgvReceived;
// here only the options are read and the display checked, before anything
// starts.
int main(int argc, char** argv) {
  if (const int status = CommandLine::ReadOptions(argc, argv, kVelmoCommandLine, stdout, stderr);
      status != CommandLine::kStart)
    return status;
  if (const int status = CommandLine::CheckDisplay(kVelmoCommandLine, stderr); status != CommandLine::kStart)
    return status;
  Velmo* velmo = new Velmo();
  velmo->Run();
  delete velmo;
  return 0;
}
