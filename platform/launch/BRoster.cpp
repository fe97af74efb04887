// SPDX-License-Identifier: MIT
#include "platform/launch/BRoster.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "platform/mime/DefaultApplication.h"
#include "platform/mime/DesktopEntry.h"
#include "platform/mime/DesktopMapping.h"
#include "platform/storage/ErrnoStatus.h"
#include "platform/support/CleanSpawn.h"

// Turns a MIME type into a running process: the type leads to a desktop entry, the entry to an
// argument list, and the list to a child. A step that yields nothing ends the launch before any
// process exists. Once the child runs, a detached thread owns the wait for it, so Launch returns
// without knowing how the program ends.
extern char** environ;

namespace {

const BRoster kRoster;

status_t Spawn(const std::vector<std::string>& commandLine, pid_t* child) {
  std::vector<char*> argv;
  // The pointers borrow the strings of commandLine, which must stay unchanged until the spawn
  // returns.
  for (const std::string& argument : commandLine) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  CleanSpawn spawn;
  int error = posix_spawnp(child, argv[0], &spawn.actions, &spawn.attributes, argv.data(), environ);
  // posix_spawnp returns its error number instead of setting errno.
  return error == 0 ? B_OK : status_from_errno(error);
}

// Waits for the child on a thread of its own, so that it is reaped
// whenever it ends and the caller never waits.
void ReapWhenDone(pid_t child) {
  std::thread([child]() {
    // A signal can interrupt the wait; giving up then would leave the child unreaped.
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {}
  }).detach();
}

}  // namespace

const BRoster* be_roster = &kRoster;

status_t BRoster::Launch(const char* mimeType, BMessage* /*initialMessage*/, team_id* team) const {
  if (mimeType == nullptr || *mimeType == '\0') return B_BAD_VALUE;
  DefaultApplication application(DesktopMapping::FreedesktopType(mimeType));
  if (!application.Found()) return B_ENTRY_NOT_FOUND;
  std::vector<std::string> commandLine = DesktopEntry(application.EntryPath()).CommandLine();
  if (commandLine.empty()) return B_ENTRY_NOT_FOUND;
  pid_t child = 0;
  status_t status = Spawn(commandLine, &child);
  if (status != B_OK) return status;
  ReapWhenDone(child);
  if (team != nullptr) *team = team_id(child);
  return B_OK;
}
