// SPDX-License-Identifier: MIT
#include "tests/support/PrivateKeyring.h"

#include <cstdlib>

#include "tests/support/ChildProcess.h"

using namespace std::chrono_literals;

namespace {

// The arguments reach the shell as positional parameters, never as code.
ChildProcess::Result Shell(const std::string& script, const std::vector<std::string>& arguments,
                           const std::string& dataHome) {
  // After the script, sh takes the next argument as $0; the "sh" fills that place, so the first of
  // the arguments becomes $1.
  std::vector<std::string> argv = {"/bin/sh", "-c", script, "sh"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return ChildProcess::Run(argv, 30s, {"XDG_DATA_HOME=" + dataHome});
}

}  // namespace

// Starts the bus before the daemon, because the daemon and secret-tool find the session bus
// through the environment variable set in between.
PrivateKeyring::PrivateKeyring(const std::string& home) : fDataHome(home + "/.local/share") {
  // Copied before setenv replaces the value getenv points to. An unset variable leaves the
  // optional empty, so the destructor knows to unset it again.
  if (const char* address = getenv("DBUS_SESSION_BUS_ADDRESS")) fSavedAddress = address;
  fBus = std::make_unique<ChildProcess>(
      std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=1"});
  const std::string address = fBus->ReadLine(20s);
  // Without an address the environment stays as it was and fReady stays false.
  if (address.empty()) return;
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  // --unlock makes the login keyring with the password it reads.
  fReady =
      Shell("printf unlock | gnome-keyring-daemon --unlock --components=secrets >/dev/null", {}, fDataHome)
          .Succeeded();
}

PrivateKeyring::~PrivateKeyring() {
  fBus.reset();
  if (fSavedAddress) setenv("DBUS_SESSION_BUS_ADDRESS", fSavedAddress->c_str(), 1);
  else unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

bool PrivateKeyring::Store(const std::string& host, const std::string& user,
                           const std::string& password) const {
  // secret-tool reads the password from standard input, and printf %s adds no newline to it. The
  // pipeline's exit status is that of secret-tool, its last command.
  return Shell("printf %s \"$3\" | secret-tool store --label=msmtp host \"$1\" service smtp user \"$2\"",
               {host, user, password}, fDataHome)
      .Succeeded();
}

std::string PrivateKeyring::Lookup(const std::string& host, const std::string& user) const {
  return Shell("secret-tool lookup host \"$1\" service smtp user \"$2\"", {host, user}, fDataHome).output;
}
