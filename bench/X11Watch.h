// SPDX-License-Identifier: MIT
// Watches the X server that DISPLAY names, for the start-up and hand-over
// benchmarks: when a top-level window with a given title is mapped, and
// when anything is drawn on the screen (the DAMAGE extension on the root
// window), each timed on the steady clock as the event arrives. Nothing is
// polled, so the watch itself costs the measured programs nothing.
#pragma once

#include <chrono>
#include <optional>
#include <string>

class X11Watch {
 public:
  using Clock = std::chrono::steady_clock;

  struct Mapped {
    unsigned long window = 0;  // 0 when none came in time
    Clock::time_point when;
  };
  // The first and the last drawing of a burst that a pause ended.
  struct Drawing {
    std::optional<Clock::time_point> first, last;
  };

  X11Watch();
  ~X11Watch();
  X11Watch(const X11Watch&) = delete;
  X11Watch& operator=(const X11Watch&) = delete;

  // False when the display or its DAMAGE extension is missing.
  bool IsOpen() const { return fDisplay != nullptr && fDamage != 0; }

  // Waits until deadline for a top-level window titled title to be mapped.
  Mapped WaitForMapped(const std::string& title, Clock::time_point deadline);
  // Waits until deadline for a pop-up (a window the window manager does
  // not manage, as a menu is) to be mapped.
  Mapped WaitForPopup(Clock::time_point deadline);
  // Presses and releases the first mouse button at (x, y) of `window`, as
  // a user's click (the XTEST extension); false when the display lacks it.
  bool Click(unsigned long window, int x, int y);
  // Collects drawing until there has been some and none for quiet, or
  // until deadline.
  Drawing WaitForDrawing(Clock::duration quiet, Clock::time_point deadline);
  // Drops the events that came so far.
  void Forget();
  // The window's pixels as they are now, to tell whether drawing changed them.
  std::string Pixels(unsigned long window);

 private:
  // Waits until deadline for the next event; false when none came.
  bool NextEvent(void* event, Clock::time_point deadline);
  bool IsDrawing(const void* event) const;
  std::string Title(unsigned long window);

  struct _XDisplay* fDisplay = nullptr;
  unsigned long fDamage = 0;
  int fDamageEvent = 0;
};
