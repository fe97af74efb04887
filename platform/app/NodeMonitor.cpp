// SPDX-License-Identifier: MIT
#include "platform/app/NodeMonitor.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/storage/PathMapping.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                   IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t kParentEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

// Milliseconds from now until `when`, never below 0.
int MillisecondsUntil(Clock::time_point when) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
  // A deadline already past must give 0, because poll takes a negative timeout as no limit.
  return int(std::max<int64_t>(left, 0));
}

}  // namespace

NodeMonitor::NodeMonitor(const char* path, BMessenger target, uint32 what)
    : fFolder(map_path(path)), fTarget(target), fWhat(what) {
  while (fFolder.size() > 1 && fFolder.back() == '/') fFolder.pop_back();
  const size_t slash = fFolder.rfind('/');
  // "/a/b" gives parent "/a" and leaf "b"; "/a" gives "/" and "a". A path without a slash has no
  // parent to watch.
  const std::string parent = slash == 0 ? "/" : fFolder.substr(0, slash == std::string::npos ? 0 : slash);
  fLeaf = slash == std::string::npos ? fFolder : fFolder.substr(slash + 1);
  fInotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  fStop = eventfd(0, EFD_CLOEXEC);
  // Leaves fThread unstarted, which the destructor checks before it joins.
  if (fInotify < 0 || fStop < 0) return;
  if (!parent.empty()) fParentWatch = inotify_add_watch(fInotify, parent.c_str(), kParentEvents | IN_ONLYDIR);
  WatchFolder();
  fThread = std::thread(&NodeMonitor::Watch, this);
}

NodeMonitor::~NodeMonitor() {
  if (fThread.joinable()) {
    uint64_t one = 1;
    while (write(fStop, &one, sizeof(one)) < 0 && errno == EINTR) {}
    fThread.join();
  }
  if (fInotify >= 0) close(fInotify);
  if (fStop >= 0) close(fStop);
}

void NodeMonitor::WatchFolder() {
  // Fails with -1 while the folder is absent; ReadChanges calls this again when the parent reports
  // the name created or moved in.
  fFolderWatch = inotify_add_watch(fInotify, fFolder.c_str(), kFolderEvents | IN_ONLYDIR);
}

// Gathers a burst of changes into one message. Each relevant change restarts the kSettle wait, but
// the burst is told at the latest kMostDelay after its first change, so constant activity cannot
// put it off forever. With no burst pending, poll waits without limit; a write to fStop ends the
// thread, dropping a burst not yet told.
void NodeMonitor::Watch() {
  std::optional<Clock::time_point> first;  // of the burst not yet told
  Clock::time_point last;
  for (;;) {
    const int timeout = first ? MillisecondsUntil(std::min(last + kSettle, *first + kMostDelay)) : -1;
    pollfd fds[2] = {{fInotify, POLLIN, 0}, {fStop, POLLIN, 0}};
    const int ready = poll(fds, 2, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || fds[1].revents) return;
    if (ready > 0) {
      // Events about other names in the parent neither start nor prolong a burst.
      if (!ReadChanges()) continue;
      last = Clock::now();
      if (!first) first = last;
      continue;
    }
    first.reset();
    fTarget.SendMessage(fWhat);
  }
}

bool NodeMonitor::ReadChanges() {
  alignas(inotify_event) char buffer[16 * 1024];
  bool changed = false;
  for (;;) {
    const ssize_t length = read(fInotify, buffer, sizeof buffer);
    if (length < 0 && errno == EINTR) continue;
    // The descriptor is non-blocking, so a drained queue ends the loop here with EAGAIN.
    if (length <= 0) return changed;
    for (ssize_t offset = 0; offset + ssize_t(sizeof(inotify_event)) <= length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      // Records vary in length: len counts the name and its padding after the fixed part.
      offset += ssize_t(sizeof(inotify_event) + event->len);
      // Events were lost, so a change has to be assumed.
      if (event->mask & IN_Q_OVERFLOW) {
        changed = true;
      } else if (event->wd == fFolderWatch) {
        changed = true;
        if (event->mask & IN_IGNORED) fFolderWatch = -1;  // the folder went
      } else if (event->wd == fParentWatch && event->len > 0 && fLeaf == event->name) {
        changed = true;
        if (event->mask & (IN_CREATE | IN_MOVED_TO)) WatchFolder();
        // A folder renamed away is another folder from now on.
        if ((event->mask & IN_MOVED_FROM) && fFolderWatch >= 0) {
          inotify_rm_watch(fInotify, fFolderWatch);
          // Forgotten at once, so the IN_IGNORED that the removal queues matches no watch and
          // counts as no change.
          fFolderWatch = -1;
        }
      }
    }
  }
}
