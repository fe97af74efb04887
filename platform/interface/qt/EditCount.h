// SPDX-License-Identifier: MIT
// How many times the user has changed a text widget's text: counted on the
// GUI thread as the widget reports each change, read from any thread
// without waiting. Changes the program makes (SetText) are left out, so a
// looper can tell that the user typed without reading the text.
#pragma once

#include <atomic>

#include "platform/support/SupportDefs.h"

class EditCount {
 public:
  // On the GUI thread: the widget's text changed.
  void Changed() {
    if (!fQuiet) fCount.fetch_add(1, std::memory_order_relaxed);
  }
  // On the GUI thread: runs `set`, a change of the program's, uncounted.
  template <typename Set>
  void Unnoted(Set set) {
    fQuiet = true;
    set();
    fQuiet = false;
  }
  uint64 Value() const { return fCount.load(std::memory_order_relaxed); }

 private:
  std::atomic<uint64> fCount{0};
  bool fQuiet = false;  // GUI thread only
};
