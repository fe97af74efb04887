// SPDX-License-Identifier: MIT
// How many times the user has changed a text widget's text: counted on the
// GUI thread as the widget reports each change, read from any thread
// without waiting. Changes the program makes (SetText) are left out, so a
// looper can tell that the user typed without reading the text. It also
// keeps when the widget last took the keyboard focus, as a place in the
// order in which the process's widgets took it.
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
  // On the GUI thread: the widget took the focus.
  void Focused() { fFocused.store(sFocusCount.fetch_add(1, std::memory_order_relaxed) + 1); }
  // 0 while it never had the focus; a larger number for a later focus.
  uint64 FocusOrder() const { return fFocused.load(); }

 private:
  std::atomic<uint64> fCount{0};
  std::atomic<uint64> fFocused{0};
  bool fQuiet = false;  // GUI thread only
  static inline std::atomic<uint64> sFocusCount{0};
};
