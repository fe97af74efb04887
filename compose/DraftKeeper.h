// SPDX-License-Identifier: MIT
// Writes one compose form's draft on a thread of its own, so that the
// window's thread never waits for the disk while the user types or a send
// runs. It also wakes the form every kTick (MSG_DRAFT_TICK), one wake at a
// time, so the form can notice changes and hand a draft over once the
// text has been still for about a second.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "compose/DraftStore.h"
#include "platform/app/BMessenger.h"

class DraftKeeper {
 public:
  static constexpr std::chrono::milliseconds kTick{250};

  // `form` receives MSG_DRAFT_TICK, MSG_DRAFTS_CHANGED after each file
  // written or removed, and MSG_DRAFT_FAILED once, at the first draft that
  // could not be written.
  explicit DraftKeeper(BMessenger form);
  // Writes what is still pending, then stops the thread.
  ~DraftKeeper();
  DraftKeeper(const DraftKeeper&) = delete;
  DraftKeeper& operator=(const DraftKeeper&) = delete;

  // Queues `draft` for writing; a newer one replaces what waits. An empty
  // draft removes the file instead. Never blocks on the disk.
  void Keep(const Draft& draft);
  // Queues the removal of the draft `id`; a draft of it still waiting is
  // dropped.
  void Discard(const BString& id);
  // Waits until everything queued is on the disk (quitting).
  void Flush();
  // The form has handled a MSG_DRAFT_TICK; the next may be sent.
  void TickTaken();

 private:
  struct Job {
    Draft draft;
    bool remove = false;
  };

  void Run();
  void Write(const Job& job);

  DraftStore fStore;
  BMessenger fForm;
  std::mutex fMutex;
  std::condition_variable fWake;
  std::condition_variable fDone;
  std::optional<Job> fPending;  // guarded by fMutex
  bool fWriting = false;        // guarded by fMutex
  bool fStop = false;           // guarded by fMutex
  bool fTickOut = false;        // guarded by fMutex
  bool fFailed = false;         // only on the thread
  std::thread fThread;
};
