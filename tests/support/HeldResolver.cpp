// SPDX-License-Identifier: MIT
#include "tests/support/HeldResolver.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

// Blocks name lookups on a condition variable in a reference-counted state, shared by the test's
// object and the resolver closures it hands out. A lookup marks itself as entered and waits;
// Release sets the flag that lets it answer. Destroying the last share fulfils the promise behind
// fEnded, so that future shows when no closure is left. Resolver and WaitUntilEntered use the
// object's own share, so they must come before Release, which drops it.
struct HeldResolver::State {
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool released = false;
  std::promise<void> ended;
  ~State() { ended.set_value(); }
};

HeldResolver::HeldResolver() : fState(std::make_shared<State>()), fEnded(fState->ended.get_future()) {}

NameLookup::Resolver HeldResolver::Resolver() const {
  return [state = fState](const char*, uint16 port, std::vector<BNetAddress::Resolved>* addresses) {
    std::unique_lock lock(state->mutex);
    state->entered = true;
    state->changed.notify_all();
    // The flag is tested before the first wait, so a lookup that starts after the release answers
    // at once.
    if (!state->changed.wait_for(lock, std::chrono::minutes(1), [&] { return state->released; }))
      return B_NAME_NOT_FOUND;
    BNetAddress::Resolved entry{};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::memcpy(&entry.address, &address, sizeof address);
    entry.length = sizeof address;
    addresses->push_back(entry);
    return B_OK;
  };
}

void HeldResolver::WaitUntilEntered() const {
  std::unique_lock lock(fState->mutex);
  fState->changed.wait(lock, [this] { return fState->entered; });
}

void HeldResolver::Release() {
  {
    std::lock_guard lock(fState->mutex);
    fState->released = true;
    fState->changed.notify_all();
  }
  // Outside the lock's scope, because dropping the last share destroys the mutex, which must not
  // be held then.
  fState.reset();
}
