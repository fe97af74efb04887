// SPDX-License-Identifier: MIT
#include "tests/support/NetworkNamespace.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

// Moves the calling thread into a fresh network namespace, by way of a user namespace whose ids
// are mapped through /proc when it lacks the privilege, and switches the lo link there by ioctl.
// Enter has to come first, since SetLoopback acts on whichever namespace the thread is in.
bool WriteProc(const char* file, const std::string& text) {
  std::ofstream out(file);
  out << text;
  // Closing flushes the buffered text, so an error from the kernel shows in the stream state
  // returned below.
  out.close();
  return bool(out);
}

}  // namespace

bool NetworkNamespace::Enter(std::string* why) {
  if (unshare(CLONE_NEWNET) == 0) return true;
  // Read before the unshare: in a new user namespace without a map these calls return the overflow
  // ids, not the caller's.
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
    *why = std::string("no network namespace can be made here: ") + strerror(errno);
    return false;
  }
  // The order matters: without privilege the kernel takes a gid_map only once setgroups is denied.
  // For uid 1000 the map is "0 1000 1": root inside, the caller outside, one id long.
  if (!WriteProc("/proc/self/setgroups", "deny") ||
      !WriteProc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !WriteProc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
    *why = "the user namespace's ids could not be mapped";
    return false;
  }
  return true;
}

bool NetworkNamespace::SetLoopback(bool up) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ifreq request{};
  strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  // The current flags are read first so that only IFF_UP changes; if this fails, nothing is
  // written.
  bool done = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  if (up) request.ifr_flags = short(request.ifr_flags | IFF_UP);
  else request.ifr_flags = short(request.ifr_flags & ~IFF_UP);
  done = done && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  close(fd);
  return done;
}
