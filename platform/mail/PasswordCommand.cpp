// SPDX-License-Identifier: MIT
#include "platform/mail/PasswordCommand.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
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
// its own, so that its process group is everything it started that did
// not leave.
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

// What the command has written so far: its first line, up to
// kMaxOutput bytes, goes to `text`; the rest is read and dropped, so that
// the command never blocks on a full pipe. False once the output is at
// its end (or fails).
bool TakeWaiting(int output, std::string* text) {
  char buffer[4096];
  ssize_t got;
  while ((got = read(output, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
    const bool complete = text->find_first_of("\r\n") != std::string::npos;
    const size_t room = PasswordCommand::kMaxOutput - text->size();
    if (got > 0 && !complete) text->append(buffer, std::min(size_t(got), room));
  }
  explicit_bzero(buffer, sizeof buffer);
  return got < 0 && errno == EAGAIN;
}

// Reads the output (non-blocking) until the command itself has ended,
// then what it left in the pipe; a child that keeps the output open is
// not waited for. `ended` is the command's pidfd. False at the deadline.
bool Collect(int output, int ended, Clock::time_point deadline, std::string* text) {
  bool open = true;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd watch[] = {{ended, POLLIN, 0}, {open ? output : -1, POLLIN, 0}};
    const int ready = poll(watch, 2, int(std::min<int64_t>(left, INT_MAX)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    if (watch[0].revents != 0) {
      if (open) TakeWaiting(output, text);
      return true;
    }
    if (watch[1].revents != 0) open = TakeWaiting(output, text);
  }
}

// A descriptor that polls readable once `child` has ended, or -1. By the
// system call: glibc 2.36's header declares pidfd_open without C linkage.
int EndWatch(pid_t child) { return child < 0 ? -1 : int(syscall(SYS_pidfd_open, child, 0)); }

// Ends what is left in the command's process group, then reaps the
// command; its exit status, or 128 when a signal ended it. The command is
// not reaped before the kill, so its number names no other group yet.
int EndGroup(pid_t child) {
  kill(-child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return 128;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

}  // namespace

void PasswordCommand::SetTimeout(Milliseconds timeout) { gTimeoutMs = timeout.count(); }

status_t PasswordCommand::Run(const std::string& command, SecretText* password) {
  password->Clear();
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return B_ERROR;
  const pid_t child = Start(command, pipeEnds[1]);
  close(pipeEnds[1]);
  const int ended = EndWatch(child);
  status_t result = B_ERROR;
  std::string output;
  output.reserve(kMaxOutput);  // never grows: it leaves no copy behind
  if (ended >= 0 && fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK) == 0) {
    const Clock::time_point deadline = Clock::now() + Milliseconds(gTimeoutMs.load());
    result = Collect(pipeEnds[0], ended, deadline, &output) ? B_OK : B_TIMED_OUT;
  }
  close(pipeEnds[0]);
  if (ended >= 0) close(ended);
  if (child >= 0 && EndGroup(child) != 0 && result == B_OK) result = B_ERROR;
  if (result == B_OK) {
    const size_t lineEnd = output.find_first_of("\r\n");
    password->SetTo(output.data(), lineEnd == std::string::npos ? output.size() : lineEnd);
  }
  wipe_text(&output);
  return result;
}
