// SPDX-License-Identifier: MIT
#include "platform/support/InterruptibleWaits.h"

namespace {
thread_local InterruptibleWaits* tCurrent = nullptr;
}  // namespace

InterruptibleWaits* InterruptibleWaits::Current() { return tCurrent; }

void InterruptibleWaits::SetCurrent(InterruptibleWaits* waits) { tCurrent = waits; }

void InterruptibleWaits::Interrupt() {
  std::lock_guard lock(fMutex);
  fInterrupted = true;
  // The ways run under the lock, so an Enrollment cannot be destroyed while its own is running. A
  // way must not enroll or end an enrollment here, or it would deadlock.
  for (const auto& cut : fCuts) cut();
}

void InterruptibleWaits::Resume() {
  std::lock_guard lock(fMutex);
  fInterrupted = false;
}

InterruptibleWaits::Enrollment::Enrollment(std::function<void()> cut) : fWaits(tCurrent) {
  if (!fWaits) return;
  std::lock_guard lock(fWaits->fMutex);
  fEntry = fWaits->fCuts.insert(fWaits->fCuts.end(), std::move(cut));
  // Checked under the same lock as the insert, so an Interrupt either finds the entry or is seen
  // here.
  if (fWaits->fInterrupted) (*fEntry)();
}

InterruptibleWaits::Enrollment::~Enrollment() {
  if (!fWaits) return;
  std::lock_guard lock(fWaits->fMutex);
  fWaits->fCuts.erase(fEntry);
}
