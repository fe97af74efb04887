// SPDX-License-Identifier: MIT
// Turns SIGTERM and SIGINT into calls of a function, on a thread of its own,
// so that a logout or Ctrl-C ends the application through its own quit.
#pragma once

#include <functional>
#include <thread>

class SignalWatcher {
 public:
  // Blocks both signals for the calling thread, and so for every thread it
  // starts afterwards. Call before any other thread exists.
  static void BlockSignals();

  // Starts the watching thread; onSignal runs on it once per signal taken.
  // Without a signal descriptor (the system refused one) nothing is watched.
  explicit SignalWatcher(std::function<void()> onSignal);
  // Stops the thread and waits for it.
  ~SignalWatcher();
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;

 private:
  void Watch();

  std::function<void()> fOnSignal;
  int fSignalFd = -1;
  int fStopFd = -1;
  std::thread fThread;
};
