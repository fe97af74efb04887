// SPDX-License-Identifier: MIT
#include "compose/DraftKeeper.h"

#include "common/CommandCodes.h"

// Stores and removes drafts on a thread of its own. Keep and Discard leave a single pending job, a
// newer one replacing one not yet begun; Run takes it and writes with the lock released, so
// callers can leave the next meanwhile. While idle it sends ticks, none before TickTaken has
// answered the last.
DraftKeeper::DraftKeeper(BMessenger form) : fForm(form), fThread([this] { Run(); }) {}

DraftKeeper::~DraftKeeper() {
  {
    std::lock_guard<std::mutex> lock(fMutex);
    fStop = true;
  }
  fWake.notify_all();
  fThread.join();
}

void DraftKeeper::Keep(const Draft& draft) {
  {
    std::lock_guard<std::mutex> lock(fMutex);
    fPending = Job{draft, draft.IsEmpty()};
  }
  fWake.notify_all();
}

void DraftKeeper::Discard(const BString& id) {
  Draft gone;
  gone.id = id;
  Keep(gone);
}

void DraftKeeper::Flush() {
  std::unique_lock<std::mutex> lock(fMutex);
  // fWriting covers the time when a job has left fPending but its write has not finished.
  fDone.wait(lock, [this] { return !fPending && !fWriting; });
}

void DraftKeeper::TickTaken() {
  std::lock_guard<std::mutex> lock(fMutex);
  fTickOut = false;
}

void DraftKeeper::Run() {
  std::unique_lock<std::mutex> lock(fMutex);
  for (;;) {
    if (!fPending && !fStop) fWake.wait_for(lock, kTick, [this] { return fPending || fStop; });
    if (fPending) {
      const Job job = *fPending;
      fPending.reset();
      fWriting = true;
      lock.unlock();
      Write(job);
      lock.lock();
      fWriting = false;
      fDone.notify_all();
      continue;
    }
    // Reached only with no job pending, so stopping still writes the last draft.
    if (fStop) return;
    if (!fTickOut && fForm.SendMessage(MSG_DRAFT_TICK) == B_OK) fTickOut = true;
  }
}

void DraftKeeper::Write(const Job& job) {
  const status_t status = job.remove ? fStore.Remove(job.draft.id.String()) : fStore.Keep(job.draft);
  if (status == B_OK) fForm.SendMessage(MSG_DRAFTS_CHANGED);
  if (status == B_OK || fFailed) return;
  fFailed = true;
  fForm.SendMessage(MSG_DRAFT_FAILED);
}
