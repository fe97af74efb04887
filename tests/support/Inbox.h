// SPDX-License-Identifier: MIT
// Messages that reached a handler, with whether each came on its looper's
// thread, for the tests that record what reaches their views and windows.
#pragma once

#include <mutex>
#include <vector>

#include "platform/app/BMessage.h"

class Inbox {
 public:
  void Add(const BMessage& message, bool onLoopThread);
  size_t Count() const;
  // The last message with `what`; false when none came.
  bool Last(uint32 what, BMessage* message, bool* onLoopThread = nullptr) const;
  bool Has(uint32 what) const { return Last(what, nullptr); }

 private:
  mutable std::mutex fMutex;
  std::vector<BMessage> fMessages;
  std::vector<bool> fOnLoopThread;
};
