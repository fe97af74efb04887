// SPDX-License-Identifier: MIT
// The one way tests wait for what another thread or process does: ask
// again, with a short pause between the questions, until the answer is yes
// or a bound has passed. The bound only ends a wait that fails; a wait that
// succeeds ends at the first yes, so the default is generous enough for a
// loaded machine running the sanitizers' build.
//
//   ASSERT_TRUE(Eventually([&] { return server.ReceivedSoFar() != ""; }));
#pragma once

#include <chrono>
#include <thread>

// How long a wait goes on by default before it fails.
inline constexpr std::chrono::milliseconds kEventuallyBound = std::chrono::seconds(60);
// The pause between two questions.
inline constexpr std::chrono::milliseconds kEventuallyPause{20};

// Calls condition (any callable returning bool) until it returns true or
// bound has passed, pausing kEventuallyPause between calls; it is asked
// once more at the end, so that a condition that came true just then
// counts. Returns whether it came true; a caller that ignores the answer
// does not compile (warnings are errors).
template <typename Condition>
[[nodiscard]] bool Eventually(Condition&& condition, std::chrono::milliseconds bound = kEventuallyBound) {
  for (auto end = std::chrono::steady_clock::now() + bound; std::chrono::steady_clock::now() < end;) {
    if (condition()) return true;
    std::this_thread::sleep_for(kEventuallyPause);
  }
  return condition();
}
