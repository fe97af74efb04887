// SPDX-License-Identifier: MIT
// A name resolver that the test holds: a lookup through it blocks until
// the test releases it, as a resolver that never answers does. Released,
// it answers with one loopback address (127.0.0.1, the port asked for).
// Unreleased, it gives up after a minute with B_NAME_NOT_FOUND, so that a
// lookup without a bound fails instead of hanging the suite.
#pragma once

#include <future>
#include <memory>

#include "platform/net/NameLookup.h"

class HeldResolver {
 public:
  HeldResolver();

  // The resolver, for NameLookup::SetResolver; every copy shares this
  // one's state.
  NameLookup::Resolver Resolver() const;
  // Waits until a lookup has entered the resolver.
  void WaitUntilEntered() const;
  // Lets every lookup answer, now and later, and lets go of the test's
  // share of the state.
  void Release();
  // Ready once the last copy of the resolver is gone (after Release and
  // NameLookup::SetResolver({})): a lookup thread that outlived its
  // caller has ended.
  std::future<void>& Ended() { return fEnded; }

 private:
  struct State;
  std::shared_ptr<State> fState;
  std::future<void> fEnded;
};
