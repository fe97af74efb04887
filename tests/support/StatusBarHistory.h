// SPDX-License-Identifier: MIT
// Every state a status bar's peer goes through, in order. The window's
// thread hands the GUI thread one operation per change (a colour, a Reset,
// an Update), and several may run in one pass of the event loop; so the
// history reads the bar before each operation that the GUI thread runs,
// and so sees the state each earlier one left.
#pragma once

#include <memory>
#include <vector>

#include "tests/support/TestDriver.h"

class StatusBarHistory {
 public:
  // Starts recording the status bar named `name`; stops when destroyed.
  explicit StatusBarHistory(const char* name);
  ~StatusBarHistory();

  // The distinct states seen so far, one entry per change, including the
  // state now on the screen.
  std::vector<StatusBarReading> States();

 private:
  class Filter;
  std::unique_ptr<Filter> fFilter;
};
