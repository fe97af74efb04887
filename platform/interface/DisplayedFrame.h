// SPDX-License-Identifier: MIT
// A window's frame as the display has it: the peer records every move and
// resize the window system reports, before the window's thread hears of
// them. A handle is a cheap copy, readable from any thread, and keeps the
// last frame after the window has gone, so that whoever saves a window's
// place at quit gets where the user left it, even when the window was busy
// or had already closed.
#pragma once

#include <memory>

#include "platform/support/BRect.h"

class DisplayedFrame {
 public:
  // A record that starts at `frame` (screen coordinates, edges inclusive).
  explicit DisplayedFrame(BRect frame = BRect());

  // First lets the display take in what the window system has sent so far
  // (a move made just before a quit request), then returns the last frame
  // recorded. Waits for the GUI thread, so call it from a looper thread (or
  // the GUI thread), never while the GUI thread waits for the caller.
  // Without a running display it returns the last frame recorded.
  BRect Get() const;
  // Records a new frame; the window's peer calls it on the GUI thread.
  void Set(BRect frame) const;

 private:
  struct Record;
  std::shared_ptr<Record> fRecord;
};
