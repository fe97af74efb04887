// SPDX-License-Identifier: MIT
// A private network namespace for a test, as `unshare -n` (or, where the
// user may not, `unshare -rn`) makes one: a loopback link only, down, so
// that nothing is reachable until the test brings it up. The namespace is
// the calling thread's; threads and processes it starts afterwards share
// it. Each test of a binary runs in a process of its own under ctest.
#pragma once

#include <string>

namespace NetworkNamespace {

// Moves the calling thread into a new network namespace (and, without the
// privilege for that, into a new user namespace too, as root there); a
// user namespace needs a process with no other thread yet. False, with
// the reason in `*why`, when this system lets neither be made.
bool Enter(std::string* why);
// Brings the loopback link up or takes it down, as `ip link set lo up`
// does: the kernel then reports the link, its addresses and routes.
bool SetLoopback(bool up);

}  // namespace NetworkNamespace
