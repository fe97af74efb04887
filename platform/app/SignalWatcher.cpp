// SPDX-License-Identifier: MIT
#include "platform/app/SignalWatcher.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Waits in poll on two descriptors: a signalfd that delivers SIGTERM and SIGINT as data, and an
// eventfd that the destructor writes to end the wait. BlockSignals has to run first, because an
// unblocked signal takes its usual action instead of staying pending for the signalfd.
sigset_t QuitSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

void SignalWatcher::BlockSignals() {
  sigset_t set = QuitSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

SignalWatcher::SignalWatcher(std::function<void()> onSignal) : fOnSignal(std::move(onSignal)) {
  sigset_t set = QuitSignals();
  fSignalFd = signalfd(-1, &set, SFD_CLOEXEC);
  fStopFd = eventfd(0, EFD_CLOEXEC);
  // The thread starts only when both descriptors opened; otherwise the destructor has nothing to
  // join and closes whichever one exists.
  if (fSignalFd >= 0 && fStopFd >= 0) fThread = std::thread(&SignalWatcher::Watch, this);
}

SignalWatcher::~SignalWatcher() {
  if (fThread.joinable()) {
    uint64_t one = 1;
    while (write(fStopFd, &one, sizeof(one)) < 0 && errno == EINTR) {}
    fThread.join();
  }
  // Closed only after the join, since Watch polls both until it returns.
  if (fSignalFd >= 0) close(fSignalFd);
  if (fStopFd >= 0) close(fStopFd);
}

void SignalWatcher::Watch() {
  for (;;) {
    pollfd fds[2] = {{fSignalFd, POLLIN, 0}, {fStopFd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The stop is tested first, so a signal that arrives together with it is not reported.
    if (fds[1].revents) return;
    signalfd_siginfo info;
    if (fds[0].revents && read(fSignalFd, &info, sizeof(info)) == ssize_t(sizeof(info))) fOnSignal();
  }
}
