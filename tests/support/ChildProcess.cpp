// SPDX-License-Identifier: MIT
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

// Starts a program with posix_spawnp, gathers its standard output through a pipe and collects its
// wait status. The constructor sets up pipe, process and pidfd; Wait, ReadLine and Run then pull
// output through ReadSome, while Reap is the step that records the status. The pid may be
// signalled only until Reap has succeeded, since the system may reuse it afterwards. A child still
// running when its object is destroyed is killed.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Our environment with every variable that extra names replaced by its value.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
  auto replaced = [&](const std::string& entry) {
    // The name keeps its "=", so an extra "HOME=/x" replaces "HOME=/root" but leaves "HOMEPAGE=y"
    // alone.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    for (const std::string& e : extra)
      if (e.compare(0, name.size(), name) == 0) return true;
    return false;
  };
  std::vector<std::string> result;
  for (char** entry = environ; *entry; ++entry)
    if (!replaced(*entry)) result.emplace_back(*entry);
  result.insert(result.end(), extra.begin(), extra.end());
  return result;
}

// The null-terminated pointer array that posix_spawn takes.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  // The pointers lead into the strings themselves, so the vector must stay alive and unchanged
  // until the spawn call has returned.
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

int RemainingMs(Clock::time_point end) {
  // Rounds up, so 0.3 ms left still polls for 1 ms instead of counting as expired. A passed end
  // gives 0, because poll would take a negative value as no limit.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
  return left > 0 ? int(left) : 0;
}

}  // namespace

bool ChildProcess::Result::Succeeded() const { return ExitedCleanly(status); }

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extra) {
  int out[2];
  if (argv.empty() || pipe2(out, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<std::string> arguments = argv, environment = ChildEnvironment(extra);
  if (posix_spawnp(&fPid, arguments[0].c_str(), &actions, nullptr, Pointers(arguments).data(),
                   Pointers(environment).data()) != 0)
    fPid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its write end, or reading would never meet the end of the output after
  // the child exits.
  close(out[1]);
  fOut = out[0];
  // The glibc wrapper lacks C linkage in its header; the call itself is plain.
  if (fPid > 0) fPidFd = int(syscall(SYS_pidfd_open, fPid, 0));
}

ChildProcess::~ChildProcess() {
  if (Started() && !fStatus) {
    // Once a status is stored the pid is no longer ours, so only an uncollected child is killed;
    // waitpid then keeps it from staying a zombie.
    kill(fPid, SIGKILL);
    waitpid(fPid, nullptr, 0);
  }
  if (fPidFd >= 0) close(fPidFd);
  CloseOutput();
}

ChildProcess::Result ChildProcess::Run(const std::vector<std::string>& argv, Milliseconds timeout,
                                       const std::vector<std::string>& extra) {
  ChildProcess child(argv, extra);
  Result result;
  // After a timeout the status is empty, the draining below is skipped, and the child is killed as
  // this function returns.
  result.status = child.Wait(timeout);
  // What it wrote just before it ended may still be in the pipe.
  while (result.status && child.ReadSome(0)) {}
  result.output = child.Output();
  return result;
}

std::string ChildProcess::Describe(Status status) {
  if (!status) return "still running";
  if (WIFEXITED(*status)) return "exit " + std::to_string(WEXITSTATUS(*status));
  if (WIFSIGNALED(*status)) return "signal " + std::to_string(WTERMSIG(*status));
  return "wait status " + std::to_string(*status);
}

bool ChildProcess::ExitedCleanly(Status status) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

std::string ChildProcess::ReadLine(Milliseconds timeout) {
  const Clock::time_point end = Clock::now() + timeout;
  size_t lineEnd;
  // With "a\nbc" read so far, the first call returns "a" and moves fLineStart to 2; the next waits
  // for the newline after "bc". A timeout or the end of output gives "", just as a blank line
  // does, and leaves a partial line in place.
  while ((lineEnd = fOutput.find('\n', fLineStart)) == std::string::npos)
    if (!ReadSome(RemainingMs(end))) return "";
  std::string line = fOutput.substr(fLineStart, lineEnd - fLineStart);
  fLineStart = lineEnd + 1;
  return line;
}

ChildProcess::Status ChildProcess::Wait(Milliseconds timeout) {
  const Clock::time_point end = Clock::now() + timeout;
  while (Started() && !Reap()) {
    const int left = RemainingMs(end);
    if (left == 0) break;
    // Output is read while waiting, since a child that fills the pipe would block and never exit.
    // Once the output is closed only the pidfd is polled.
    pollfd watch[2] = {{fPidFd, POLLIN, 0}, {fOut, POLLIN, 0}};
    if (poll(watch, fOut >= 0 ? 2 : 1, left) > 0 && watch[1].revents) ReadSome(0);
  }
  return fStatus;
}

ChildProcess::Status ChildProcess::Stop(int signal, Milliseconds timeout) {
  if (Started() && !Reap()) kill(fPid, signal);
  return Wait(timeout);
}

bool ChildProcess::ReadSome(int timeoutMs) {
  if (fOut < 0) return false;
  pollfd watch{fOut, POLLIN, 0};
  if (poll(&watch, 1, timeoutMs) <= 0) return false;
  char buffer[4096];
  const ssize_t got = read(fOut, buffer, sizeof buffer);
  if (got <= 0) {
    // An interrupted read leaves the pipe open for another try; end of file or another error
    // closes it.
    if (got == 0 || errno != EINTR) CloseOutput();
    return false;
  }
  fOutput.append(buffer, size_t(got));
  return true;
}

bool ChildProcess::Reap() {
  if (fStatus) return true;
  int status = 0;
  // WNOHANG makes this return at once while the child runs. The status can be collected only once,
  // so it is kept for later calls.
  if (waitpid(fPid, &status, WNOHANG) != fPid) return false;
  fStatus = status;
  return true;
}

void ChildProcess::CloseOutput() {
  if (fOut >= 0) close(fOut);
  fOut = -1;
}
