// SPDX-License-Identifier: MIT
// The display server over Qt: owns the QApplication and runs widget
// operations on the GUI thread for the looper threads.
//
// THE THREAD RULE: the GUI thread never waits for a looper nor takes a
// looper's lock. Loopers hand it operations: Post queues one and returns,
// Call queues one and waits for it, PostBatched queues one that may wait
// for the GUI thread's next pass. On the GUI thread Post and Call run the
// operation at once. Whichever way they came, operations run in the order
// they were handed over.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/app/DisplayServer.h"
#include "platform/interface/qt/InstalledIcon.h"

class QtDisplay final : public DisplayServer {
 public:
  // The display, made and installed (set_display_server) on first use. The
  // first use makes the QApplication on the calling thread, which becomes
  // the GUI thread: it must be the thread that later runs the event loop
  // (BApplication::Run) or, in tests, pumps events. The windows' class
  // (WM_CLASS) is the program's name, from the application's argv[0] (the
  // process's name without an application); their desktop entry is the one
  // the program's launch attributes name. A session bus that does not
  // answer within a second is left out first (SessionBus::Hide, one line
  // on standard error): the windows then show without the accessibility
  // bridge instead of never.
  static QtDisplay& Get();

  void RunEventLoop() override;
  void StopEventLoop() override;
  void Sync() override;

  bool IsGuiThread() const { return std::this_thread::get_id() == fGuiThread; }
  // Queues `op` for the GUI thread (runs it now on the GUI thread).
  void Post(std::function<void()> op);
  // Queues `op` in the batch lane: the GUI thread runs the lane's
  // operations one per pass of its event loop, so that each change they
  // make is drawn before the next; the caller wakes the GUI thread only
  // when the lane was empty. For a burst of small changes from a looper
  // (a status bar's steps): the burst costs the looper one wake-up, not
  // one per change. Operations posted (Post, Call) while the lane holds
  // some join it behind them.
  void PostBatched(std::function<void()> op);
  // Runs `op` on the GUI thread and waits until it has run. Returns false,
  // without running it, when the event loop has ended and nothing would
  // ever run it.
  bool Call(const std::function<void()>& op);

  // Gives the program's windows their icon (_NET_WM_ICON on X11), read
  // meanwhile since the display was made, the first time it is called.
  // Called on the GUI thread before any window is shown.
  void PrepareToShow();

 private:
  struct Pending;
  QtDisplay();
  // On the GUI thread: runs the lane's oldest operation, and comes back
  // in the next pass while more wait.
  void RunBatched();

  std::thread::id fGuiThread;
  std::mutex fMutex;
  std::condition_variable fDone;
  bool fEnded = false;
  std::unique_ptr<InstalledIcon> fIcon;  // until the first window shows
  std::mutex fLaneLock;
  std::deque<std::function<void()>> fLane;  // guarded by fLaneLock
};
