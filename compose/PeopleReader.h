// SPDX-License-Identifier: MIT
// Reads the People folder on a thread of its own, so that a large folder
// never holds up the window, and tells a handler when the people are
// there.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "compose/PeopleFolder.h"
#include "platform/app/BMessenger.h"

class PeopleReader {
 public:
  // Starts reading `path` with `readers` (both copied); when the read has
  // ended, posts a message with code `done` to `target` (which may be gone
  // by then: the message is then dropped).
  PeopleReader(const char* path, BMessenger target, uint32 done,
               std::vector<PeopleFolder::FileReader> readers = PeopleFolder::DefaultReaders());
  // As Stop, then waits for the thread.
  ~PeopleReader();
  PeopleReader(const PeopleReader&) = delete;
  PeopleReader& operator=(const PeopleReader&) = delete;

  // Asks the read to end at its next entry; from then on nothing is posted.
  void Stop() { fStop = true; }
  // The people read, moved out to the caller; empty before the message
  // `done` was posted and after the first call. `*leftOut`, when given,
  // gets how many more people the folder holds than its bound lets in.
  std::vector<Person> Take(size_t* leftOut = nullptr);

 private:
  void Run(std::string path, BMessenger target, uint32 done, std::vector<PeopleFolder::FileReader> readers);

  std::mutex fLock;
  std::vector<Person> fPeople;  // guarded by fLock
  size_t fLeftOut = 0;          // guarded by fLock
  std::atomic<bool> fStop{false};
  std::thread fThread;
};
