// SPDX-License-Identifier: MIT
#include "platform/interface/DisplayedFrame.h"

#include <mutex>

#include "platform/app/DisplayServer.h"

// Keeps one frame behind a mutex in a record that copies of a handle share, so a Set through one
// copy shows in the others.
struct DisplayedFrame::Record {
  std::mutex mutex;
  BRect frame;
};

DisplayedFrame::DisplayedFrame(BRect frame) : fRecord(std::make_shared<Record>()) { fRecord->frame = frame; }

BRect DisplayedFrame::Get() const {
  // Syncs before taking the lock, because the GUI thread may call Set while this thread waits and
  // needs the same mutex.
  if (DisplayServer* display = display_server()) display->Sync();
  std::lock_guard lock(fRecord->mutex);
  return fRecord->frame;
}

void DisplayedFrame::Set(BRect frame) const {
  std::lock_guard lock(fRecord->mutex);
  fRecord->frame = frame;
}
