// SPDX-License-Identifier: MIT
#include "platform/mail/PasswordCommand.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/support/CleanSpawn.h"

// Runs a shell command and takes the first line it prints as a password. Run gives the child the
// write end of a pipe, ReadOutput collects what arrives, and WaitForEnd fetches the exit status.
// Both waits share one deadline, so their times do not add up. When it passes, the child's process
// group is killed and the child is reaped before Run returns.
extern char** environ;

namespace {

std::atomic<int64_t> gTimeoutMs{PasswordCommand::kTimeout.count()};

using Clock = std::chrono::steady_clock;

// Starts /bin/sh -c command with its output on `output`, in a session of
// its own, so that a timeout can end everything it started.
pid_t Start(const std::string& command, int output) {
  CleanSpawn spawn;
  // The duplicate made as standard output does not inherit close-on-exec, so it stays open in the
  // shell while the pipe's original descriptors close.
  posix_spawn_file_actions_adddup2(&spawn.actions, output, STDOUT_FILENO);
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  pid_t child = -1;
  if (posix_spawn(&child, argv[0], &spawn.actions, &spawn.attributes, const_cast<char**>(argv), environ) != 0)
    child = -1;
  return child;
}

// Reads the output until its end, kMaxOutput bytes or the deadline.
// False on the deadline.
bool ReadOutput(int input, Clock::time_point deadline, std::string* output) {
  char buffer[4096];
  for (;;) {
    // Rounding up keeps a rest of 0.4 ms as a wait of 1 ms; rounding down would give 0 and report
    // the deadline too early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd watch{input, POLLIN, 0};
    const int ready = poll(&watch, 1, int(std::min<int64_t>(left, INT_MAX)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return false;
    const ssize_t got = ready < 0 ? -1 : read(input, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // Output past the limit is still read but dropped, so a command that prints a lot does not
    // block on a full pipe.
    if (got > 0 && output->size() < PasswordCommand::kMaxOutput) output->append(buffer, size_t(got));
    if (got <= 0) break;
  }
  explicit_bzero(buffer, sizeof buffer);
  return true;
}

// Waits for the child until the deadline; -1 when it has not ended.
int WaitForEnd(pid_t child, Clock::time_point deadline) {
  for (;;) {
    int status = 0;
    const pid_t ended = waitpid(child, &status, WNOHANG);
    // A child ended by a signal has no exit status; 128 stands in for it, and being non-zero it
    // makes Run return B_ERROR.
    if (ended == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    if (ended < 0 && errno != EINTR) return 128;
    if (Clock::now() >= deadline) return -1;
    usleep(2000);
  }
}

}  // namespace

void PasswordCommand::SetTimeout(Milliseconds timeout) { gTimeoutMs = timeout.count(); }

status_t PasswordCommand::Run(const std::string& command, SecretText* password) {
  password->Clear();
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return B_ERROR;
  const pid_t child = Start(command, pipeEnds[1]);
  // The parent must close its write end, or the read would never see the end of the output.
  close(pipeEnds[1]);
  if (child < 0) {
    close(pipeEnds[0]);
    return B_ERROR;
  }
  const Clock::time_point deadline = Clock::now() + Milliseconds(gTimeoutMs.load());
  std::string output;
  const bool read = ReadOutput(pipeEnds[0], deadline, &output);
  close(pipeEnds[0]);
  int exitStatus = read ? WaitForEnd(child, deadline) : -1;
  if (exitStatus < 0) {
    // A negative id signals the whole group that the child leads. The child has not been reaped
    // yet, so its id cannot belong to another process.
    kill(-child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {}
  }
  if (exitStatus == 0) {
    // Stopping at either character handles both line ends: "abc\r\nmore" gives "abc".
    const size_t lineEnd = output.find_first_of("\r\n");
    password->SetTo(output.data(), lineEnd == std::string::npos ? output.size() : lineEnd);
  }
  wipe_text(&output);
  if (exitStatus < 0) return B_TIMED_OUT;
  return exitStatus == 0 ? B_OK : B_ERROR;
}
