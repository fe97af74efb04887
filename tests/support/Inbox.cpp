// SPDX-License-Identifier: MIT
#include "tests/support/Inbox.h"

// Keeps messages and their thread flags in two parallel vectors, appended together under one mutex
// so that an index means the same message in both. Last walks them from the back, so the newest
// match wins, and skips null output pointers.
void Inbox::Add(const BMessage& message, bool onLoopThread) {
  std::lock_guard lock(fMutex);
  fMessages.push_back(message);
  fOnLoopThread.push_back(onLoopThread);
}

size_t Inbox::Count() const {
  std::lock_guard lock(fMutex);
  return fMessages.size();
}

bool Inbox::Last(uint32 what, BMessage* message, bool* onLoopThread) const {
  std::lock_guard lock(fMutex);
  for (size_t i = fMessages.size(); i-- > 0;) {
    if (fMessages[i].what != what) continue;
    if (message) *message = fMessages[i];
    if (onLoopThread) *onLoopThread = fOnLoopThread[i];
    return true;
  }
  return false;
}
