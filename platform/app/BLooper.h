// SPDX-License-Identifier: MIT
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
// deletes the looper (messages still queued are dropped). Quit() called
// from another thread must be made with the looper locked; it queues the
// quit behind the messages already posted, releases the lock (every level
// the caller holds), and waits until the thread has ended and the looper
// is deleted. A looper that was never run is deleted by Quit() at once.
// Deleting a looper directly is only for one that never ran. The platform
// counts running loopers so that the application can wait for every one
// to end.
//
// A quit request (B_QUIT_REQUESTED, a message marked kLeadsToQuitField, or
// Quit() from another thread) posted
// while the looper's thread is in a long wait that can be cut short (a
// network endpoint's, see InterruptibleWaits) ends that wait, so the
// request is not held up; the waits are normal again once it is dispatched.
//
// Threads: PostMessage takes only a short queue mutex, never the looper's
// lock, so the GUI thread may post to any looper. Handlers are added,
// removed and looked up with the looper locked (or before it runs).
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/app/BHandler.h"
#include "platform/app/BMessage.h"
#include "platform/support/BLocker.h"
#include "platform/support/InterruptibleWaits.h"

class BMessenger;

// A message with this bool field (a pick of a menu item whose message is
// B_QUIT_REQUESTED) counts as a quit request for cutting waits short.
constexpr char kLeadsToQuitField[] = "be:leads_to_quit";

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

  // Queue a copy for `handler` (null: the looper's preferred handler at
  // dispatch time, or the looper itself). `replyTo` is accepted for the
  // callers' sake; this platform sends no replies. Never blocks; B_BAD_VALUE
  // for a null message or a handler of another looper (or of none),
  // B_BAD_PORT_ID once the loop has ended. A message for a handler that is
  // removed before its turn is dropped.
  status_t PostMessage(uint32 command);
  status_t PostMessage(const BMessage* message, BHandler* handler = nullptr, BHandler* replyTo = nullptr);

  // Default: B_QUIT_REQUESTED for the looper itself runs QuitRequested()
  // and, when it agrees, Quit(); anything else goes to handler's
  // MessageReceived.
  virtual void DispatchMessage(BMessage* message, BHandler* handler);
  // Default: B_QUIT_REQUESTED that climbed the handler chain to the looper
  // is treated as above; anything else goes on to the next handler.
  void MessageReceived(BMessage* message) override;
  // The message being dispatched, or null outside dispatch; owned by the looper.
  BMessage* CurrentMessage() const { return fCurrentMessage; }

  // Adds a handler that belongs to no looper (another looper's is a bug);
  // one without a next handler gets the looper as its next.
  void AddHandler(BHandler* handler);
  // False when the handler is not one of this looper's.
  bool RemoveHandler(BHandler* handler);
  // The handlers added with AddHandler (the looper itself not counted).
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

  // The looper registered under `id`, locked, or null if it has gone (or
  // ends while this waits for its lock, or `timeout` microseconds pass
  // first; a negative timeout waits as long as it takes). The caller
  // unlocks it. Safe from any looper thread; the GUI thread must not use
  // it (it waits for the looper's lock).
  static BLooper* LockLooperById(int64 id, int64 timeout = -1);
  // Cuts short the long waits of the looper registered under `id` (see
  // InterruptibleWaits) as a quit request does; nothing if it has gone.
  static void InterruptById(int64 id);
  int64 Id() const { return fId; }
  // Waits until every looper that ran has ended (the application's exit);
  // with a timeout (microseconds), at most that long: false when some
  // still run then.
  static void WaitForAllLoopers();
  // Waits until every looper that ran has ended but the one whose thread
  // calls (the application's, making sure its windows are gone before it
  // stops the display), at most `timeout` microseconds (negative: as long
  // as it takes); false when others still run then. Never call it from
  // the display's thread.
  static bool WaitForOtherLoopers(int64 timeout = -1);
  static bool WaitForAllLoopers(int64 timeout);
  static int32 CountRunningLoopers();

 protected:
  // Runs on the loop thread just before it ends (still locked). The
  // application uses it to stop the display.
  virtual void LoopEnded();
  // Runs on the posting thread, inside the post, whenever a quit request
  // is queued for this looper; it must return at once and take no lock
  // of a looper.
  virtual void QuitRequestQueued();

 private:
  friend class BApplication;
  friend class BMessenger;
  struct Envelope;
  struct Exit;

  // Queues a copy without checking `handler` (it may have gone; dispatch
  // checks it). null handler: the preferred handler.
  status_t Enqueue(const BMessage* message, BHandler* handler, bool quit);
  std::unique_ptr<Envelope> NextEnvelope();
  void Dispatch(Envelope& envelope);
  static bool IsQuitRequest(const Envelope& envelope);
  bool HasHandler(const BHandler* handler) const;
  // Runs the loop on the calling thread; returns with the looper locked
  // once, after LoopEnded.
  void Loop();
  void ThreadMain(std::shared_ptr<Exit> exit);
  // Releases every level of the lock the calling thread holds.
  void UnlockFully();
  // Takes the looper out of the registry, so LockLooperById and
  // BMessenger no longer find it; called locked.
  void Unregister();
  // Waits until no thread is about to lock the looper through its id;
  // called unlocked, before the looper is deleted.
  void WaitUnpinned();
  static status_t PostById(int64 id, const BMessage* message, BHandler* handler);
  // Queues the quit that Quit() from another thread queues, without the
  // lock and without waiting; nothing if the looper has gone.
  static void QuitById(int64 id);
  static bool IsRegistered(int64 id);
  // The ids of every looper alive, in no particular order.
  static std::vector<int64> LooperIds();
  static void CountLoopStart();
  static void CountLoopEnd();

  BLocker fLock;
  int64 fId;
  std::mutex fQueueMutex;
  std::condition_variable fQueueCondition;
  std::deque<std::unique_ptr<Envelope>> fQueue;
  InterruptibleWaits fWaits;  // of the loop thread
  bool fLoopEnded = false;    // guarded by fQueueMutex
  std::vector<BHandler*> fHandlers;
  BHandler* fPreferred = nullptr;
  BMessage* fCurrentMessage = nullptr;
  std::atomic<std::thread::id> fThreadId{};
  std::atomic<bool> fStarted{false};
  std::atomic<bool> fRunning{false};
  bool fQuitting = false;  // only touched on the loop thread
  std::shared_ptr<Exit> fExit;
  // Guarded by the registry's mutex.
  bool fRegistered = false;
  int32 fPinned = 0;
};
