// SPDX-License-Identifier: MIT
#include "tests/support/PrivateKeyring.h"

#include "tests/support/ChildProcess.h"

using namespace std::chrono_literals;

namespace {

// The arguments reach the shell as positional parameters, never as code.
ChildProcess::Result Shell(const std::string& script, const std::vector<std::string>& arguments,
                           const std::string& dataHome) {
  // With -c, the word after the script becomes $0, here "sh", so the first of the arguments is $1.
  std::vector<std::string> argv = {"/bin/sh", "-c", script, "sh"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return ChildProcess::Run(argv, 30s, {"XDG_DATA_HOME=" + dataHome});
}

}  // namespace

// The bus is a member, started before this body runs, so DBUS_SESSION_BUS_ADDRESS already names it
// when the daemon is launched. When the bus is not running, the daemon is not started at all,
// which keeps it off the user's own bus.
PrivateKeyring::PrivateKeyring(const std::string& home) : fDataHome(home + "/.local/share") {
  // --unlock makes the login keyring with the password it reads.
  fReady =
      fBus.Running() &&
      Shell("printf unlock | gnome-keyring-daemon --unlock --components=secrets >/dev/null", {}, fDataHome)
          .Succeeded();
}

bool PrivateKeyring::Store(const std::string& host, const std::string& user,
                           const std::string& password) const {
  // secret-tool reads the password from its standard input. printf %s passes it on without a
  // newline, which would become part of the secret, and without treating a % in it as a format.
  return Shell("printf %s \"$3\" | secret-tool store --label=msmtp host \"$1\" service smtp user \"$2\"",
               {host, user, password}, fDataHome)
      .Succeeded();
}

std::string PrivateKeyring::Lookup(const std::string& host, const std::string& user) const {
  // The exit status is not looked at, so the caller sees just what was printed.
  return Shell("secret-tool lookup host \"$1\" service smtp user \"$2\"", {host, user}, fDataHome).output;
}
