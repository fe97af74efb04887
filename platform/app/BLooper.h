// A message loop on a thread of its own: a queue, a lock, and handlers.
//
// PostMessage copies the message into the queue and returns at once, from
// any thread. The looper's thread takes messages in order and dispatches
// each with the looper locked: DispatchMessage, which by default turns
// B_QUIT_REQUESTED into QuitRequested() and then Quit(), and hands every
// other message to its target's MessageReceived (the looper itself when
// no target was named, or its preferred handler).
//
// Lifetime: Run() starts the thread. Quit() called on the looper's own
// thread ends the loop after the current message, and the thread then
// deletes the looper. Quit() called from another thread must be made with
// the looper locked; it posts the quit, releases the lock, and waits until
// the thread has ended and the looper is deleted. A looper that was never
// run is deleted by Quit() at once. The platform counts running loopers so
// that the application can wait for every one to end.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/app/BHandler.h"
#include "platform/app/BMessage.h"
#include "platform/support/BLocker.h"

class BMessenger;

class BLooper : public BHandler {
 public:
  explicit BLooper(const char* name = nullptr);
  ~BLooper() override;

  // Starts the message loop on a new thread; returns B_OK, or an error if
  // it runs already.
  virtual status_t Run();
  virtual void Quit();
  // Asked before the looper quits on B_QUIT_REQUESTED; true lets it quit.
  virtual bool QuitRequested();

  // Queue a copy for `handler` (null: the looper's preferred handler, or the
  // looper itself). `replyTo` is carried for the handler to answer; it may
  // be null. Never blocks; B_BAD_VALUE for a handler of another looper.
  status_t PostMessage(uint32 command);
  status_t PostMessage(const BMessage* message, BHandler* handler = nullptr,
                       BHandler* replyTo = nullptr);

  virtual void DispatchMessage(BMessage* message, BHandler* handler);
  void MessageReceived(BMessage* message) override;
  // The message being dispatched, or null outside dispatch; owned by the looper.
  BMessage* CurrentMessage() const { return fCurrentMessage; }

  void AddHandler(BHandler* handler);
  bool RemoveHandler(BHandler* handler);
  int32 CountHandlers() const;
  BHandler* HandlerAt(int32 index) const;
  void SetPreferredHandler(BHandler* handler) { fPreferred = handler; }
  BHandler* PreferredHandler() const { return fPreferred; }

  bool Lock();
  status_t LockWithTimeout(int64 microseconds);
  void Unlock();
  bool IsLocked() const;
  BLocker& Locker() { return fLock; }

  // True on the looper's own thread.
  bool IsLoopThread() const;
  bool IsRunning() const;

  // The looper registered under `id`, locked, or null if it has gone.
  // The caller unlocks it. Used by BMessenger to reach loopers safely.
  static BLooper* LockLooperById(int64 id);
  int64 Id() const { return fId; }
  // Waits until every looper that ran has ended (the application's exit).
  static void WaitForAllLoopers();
  static int32 CountRunningLoopers();

 protected:
  // Runs on the loop thread just before it ends (still locked). The
  // application uses it to stop the display.
  virtual void LoopEnded();

 private:
  struct Envelope;
  void Loop();

  BLocker fLock;
  int64 fId;
  std::mutex fQueueMutex;
  std::condition_variable fQueueCondition;
  std::deque<std::unique_ptr<Envelope>> fQueue;
  std::vector<BHandler*> fHandlers;
  BHandler* fPreferred = nullptr;
  BMessage* fCurrentMessage = nullptr;
  std::thread::id fThreadId;
  bool fRunning = false;
  bool fQuitting = false;
  std::shared_ptr<struct LooperExit> fExit;
};
