// SPDX-License-Identifier: MIT
#include "platform/app/BLooper.h"

#include <algorithm>
#include <cassert>
#include <system_error>
#include <unordered_map>

// Runs message loops: posters copy messages into envelopes on a looper's queue, and its thread
// takes them in order and dispatches each with the looper locked. A process-wide registry maps ids
// to live loopers, so other threads can post, lock or quit by id without keeping a pointer that
// may dangle. A loop thread ends in a fixed order: leave the loop, unregister, release the lock,
// wait until no thread has the looper pinned, delete it, lower the running count, and signal
// whoever waits in Quit().
struct BLooper::Envelope {
  std::unique_ptr<BMessage> message;
  BHandler* handler;  // null: the preferred handler
  bool quit;          // the quit that Quit() queues from another thread
};

// Lets Quit() from another thread wait for a thread that deletes its looper.
struct BLooper::Exit {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
};

namespace {

// Every looper alive, by id, and the number of loops running. Never
// destroyed: the last loop threads finish after main's objects go.
struct LooperRegistry {
  std::mutex mutex;
  std::condition_variable changed;
  std::unordered_map<int64, BLooper*> loopers;
  int64 nextId = 1;
  int32 running = 0;
};

LooperRegistry& Registry() {
  static LooperRegistry* registry = new LooperRegistry;
  return *registry;
}

// Waits until at most `left` loops run, at most `timeout` microseconds
// (negative: as long as it takes); false when more still run then.
bool WaitUntilRunning(int32 left, int64 timeout) {
  LooperRegistry& registry = Registry();
  std::unique_lock lock(registry.mutex);
  const auto ended = [&] { return registry.running <= left; };
  if (timeout < 0) {
    registry.changed.wait(lock, ended);
    return true;
  }
  // wait_for returns the condition's value at the deadline, so loops that end just in time still
  // give true.
  return registry.changed.wait_for(lock, std::chrono::microseconds(timeout), ended);
}

}  // namespace

BLooper::BLooper(const char* name) : BHandler(name), fLock(name), fExit(std::make_shared<Exit>()) {
  // A looper counts as its own handler's looper, so PostMessage accepts the looper itself as the
  // named handler.
  fLooper = this;
  LooperRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  // Ids only grow and are not reused, so an old id cannot find a newer looper.
  fId = registry.nextId++;
  registry.loopers.emplace(fId, this);
  fRegistered = true;
}

BLooper::~BLooper() {
  assert(!fRunning && "a running looper is deleted by its own thread");
  Lock();
  Unregister();
  // Released before the wait below: a thread in LockLooperById may be blocked on this lock, and it
  // drops its pin only after that wait returns.
  UnlockFully();
  WaitUnpinned();
  for (BHandler* handler : fHandlers) {
    handler->fLooper = nullptr;
    if (handler->fNextHandler == this) handler->fNextHandler = nullptr;
  }
  // With this still set, the BHandler destructor would call RemoveHandler on a looper whose
  // members are already destroyed.
  fLooper = nullptr;
}

// Running and quitting.

status_t BLooper::Run() {
  if (fStarted.exchange(true)) return B_NOT_ALLOWED;
  fRunning = true;
  // Counted before the thread exists, so a wait for all loopers that starts right after Run()
  // cannot miss this one. A failed start takes the count back.
  CountLoopStart();
  try {
    std::thread(&BLooper::ThreadMain, this, fExit).detach();
  } catch (const std::system_error&) {
    fRunning = false;
    fStarted = false;
    CountLoopEnd();
    return B_NO_MEMORY;
  }
  return B_OK;
}

// The thread holds its own share of the exit state, because it signals through it after the looper
// and its fExit are gone.
void BLooper::ThreadMain(std::shared_ptr<Exit> exit) {
  Loop();
  Unregister();
  fRunning = false;
  UnlockFully();
  WaitUnpinned();
  delete this;
  // Lowered only after the delete, so a waiter that sees the count drop knows the looper's
  // destructor has finished.
  CountLoopEnd();
  std::lock_guard lock(exit->mutex);
  exit->done = true;
  exit->ended.notify_all();
}

void BLooper::Loop() {
  fThreadId = std::this_thread::get_id();
  InterruptibleWaits::SetCurrent(&fWaits);
  Lock();
  while (!fQuitting) {
    // The lock is free while the thread waits for a message, which is when other threads get their
    // turn with the looper.
    Unlock();
    std::unique_ptr<Envelope> envelope = NextEnvelope();
    Lock();
    // A quit envelope carries no message and ends the loop without asking QuitRequested().
    if (envelope->quit) break;
    Dispatch(*envelope);
  }
  LoopEnded();
  InterruptibleWaits::SetCurrent(nullptr);
  // Declared before the guard, so the dropped messages are destroyed after the queue mutex is
  // released. The flag and the swap share one critical section: a post either lands in the dropped
  // queue or is refused.
  std::deque<std::unique_ptr<Envelope>> dropped;
  std::lock_guard lock(fQueueMutex);
  fLoopEnded = true;
  dropped.swap(fQueue);
}

void BLooper::Quit() {
  if (!fStarted) {
    UnlockFully();
    delete this;
    return;
  }
  if (IsLoopThread()) {
    fQuitting = true;
    return;
  }
  assert(IsLocked() && "Quit from another thread needs the looper locked");
  // Copied while the looper is still locked; after UnlockFully() its thread may delete it, and
  // only this local share remains usable. A refused Enqueue needs no handling, since it means the
  // loop has ended and ThreadMain goes on to set done.
  std::shared_ptr<Exit> exit = fExit;
  Enqueue(nullptr, nullptr, true);
  UnlockFully();
  std::unique_lock lock(exit->mutex);
  exit->ended.wait(lock, [&] { return exit->done; });
}

bool BLooper::QuitRequested() { return true; }

void BLooper::LoopEnded() {}

void BLooper::QuitRequestQueued() {}

// Posting and dispatch.

status_t BLooper::PostMessage(uint32 command) {
  BMessage message(command);
  return PostMessage(&message);
}

status_t BLooper::PostMessage(const BMessage* message, BHandler* handler, BHandler*) {
  if (!message || (handler && handler->Looper() != this)) return B_BAD_VALUE;
  return Enqueue(message, handler, false);
}

status_t BLooper::Enqueue(const BMessage* message, BHandler* handler, bool quit) {
  // The copy is made before the mutex is taken, so a large message does not hold up the loop
  // thread or other posters.
  auto envelope = std::make_unique<Envelope>(
      Envelope{message ? std::make_unique<BMessage>(*message) : nullptr, handler, quit});
  // Notified under the mutex: the message may make the looper delete
  // itself (a quit), so releasing the mutex is the poster's last touch.
  std::lock_guard lock(fQueueMutex);
  if (fLoopEnded) return B_BAD_PORT_ID;
  // A quit request must not wait behind a long wait of the loop thread.
  if (IsQuitRequest(*envelope)) {
    fWaits.Interrupt();
    QuitRequestQueued();
  }
  fQueue.push_back(std::move(envelope));
  fQueueCondition.notify_one();
  return B_OK;
}

std::unique_ptr<BLooper::Envelope> BLooper::NextEnvelope() {
  std::unique_lock lock(fQueueMutex);
  fQueueCondition.wait(lock, [this] { return !fQueue.empty(); });
  std::unique_ptr<Envelope> envelope = std::move(fQueue.front());
  fQueue.pop_front();
  return envelope;
}

bool BLooper::IsQuitRequest(const Envelope& envelope) {
  return envelope.quit || (envelope.message && (envelope.message->what == B_QUIT_REQUESTED ||
                                                envelope.message->HasField(kLeadsToQuitField)));
}

void BLooper::Dispatch(Envelope& envelope) {
  // The request has come through; whatever the looper decides, its waits
  // run to their own bounds again.
  if (IsQuitRequest(envelope)) fWaits.Resume();
  BHandler* target = envelope.handler ? envelope.handler : fPreferred ? fPreferred : this;
  // Only addresses are compared, so this also works for a handler deleted since the post. A
  // preferred handler that was never added fails the check too, and its message is dropped.
  if (!HasHandler(target)) return;
  fCurrentMessage = envelope.message.get();
  DispatchMessage(fCurrentMessage, target);
  fCurrentMessage = nullptr;
}

void BLooper::DispatchMessage(BMessage* message, BHandler* handler) {
  // Only a quit aimed at the looper itself is taken here. One aimed at another handler goes to
  // that handler first, and reaches the same test in MessageReceived if it is passed up the chain.
  if (message->what == B_QUIT_REQUESTED && handler == this) {
    if (QuitRequested()) Quit();
    return;
  }
  handler->MessageReceived(message);
}

void BLooper::MessageReceived(BMessage* message) {
  if (message->what == B_QUIT_REQUESTED) {
    if (QuitRequested()) Quit();
    return;
  }
  BHandler::MessageReceived(message);
}

// Handlers.

void BLooper::AddHandler(BHandler* handler) {
  assert(handler && (handler->Looper() == nullptr || handler->Looper() == this) &&
         "a handler belongs to at most one looper");
  if (HasHandler(handler)) return;
  handler->fLooper = this;
  fHandlers.push_back(handler);
  // An existing next handler is kept, so a chain set up beforehand keeps its order.
  if (!handler->NextHandler()) handler->SetNextHandler(this);
}

bool BLooper::RemoveHandler(BHandler* handler) {
  auto it = std::find(fHandlers.begin(), fHandlers.end(), handler);
  if (it == fHandlers.end()) return false;
  fHandlers.erase(it);
  handler->fLooper = nullptr;
  if (handler->fNextHandler == this) handler->fNextHandler = nullptr;
  // Cleared so that later messages without a target fall back to the looper instead of being
  // dropped.
  if (fPreferred == handler) fPreferred = nullptr;
  return true;
}

int32 BLooper::CountHandlers() const { return int32(fHandlers.size()); }

BHandler* BLooper::HandlerAt(int32 index) const {
  return index >= 0 && index < CountHandlers() ? fHandlers[index] : nullptr;
}

bool BLooper::HasHandler(const BHandler* handler) const {
  return handler == this || std::find(fHandlers.begin(), fHandlers.end(), handler) != fHandlers.end();
}

// Locking.

bool BLooper::Lock() { return fLock.Lock(); }

status_t BLooper::LockWithTimeout(int64 microseconds) { return fLock.LockWithTimeout(microseconds); }

void BLooper::Unlock() { fLock.Unlock(); }

bool BLooper::IsLocked() const { return fLock.IsLocked(); }

void BLooper::UnlockFully() {
  // Counted first: once the last level is released the looper's thread may
  // delete it, so nothing of it is read afterwards.
  int32 levels = fLock.IsLocked() ? fLock.CountLocks() : 0;
  while (levels-- > 0) fLock.Unlock();
}

// Before the loop starts fThreadId is the empty id, which equals no running thread's, so this is
// false.
bool BLooper::IsLoopThread() const { return fThreadId == std::this_thread::get_id(); }

bool BLooper::IsRunning() const { return fRunning; }

// The registry.

void BLooper::Unregister() {
  LooperRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  // A looper that ran comes here twice, from ThreadMain and from its destructor; the flag makes
  // the second call do nothing.
  if (!fRegistered) return;
  registry.loopers.erase(fId);
  fRegistered = false;
}

void BLooper::WaitUnpinned() {
  LooperRegistry& registry = Registry();
  std::unique_lock lock(registry.mutex);
  registry.changed.wait(lock, [this] { return fPinned == 0; });
}

BLooper* BLooper::LockLooperById(int64 id, int64 timeout) {
  LooperRegistry& registry = Registry();
  std::unique_lock lock(registry.mutex);
  auto it = registry.loopers.find(id);
  if (it == registry.loopers.end()) return nullptr;
  BLooper* looper = it->second;
  // The pin keeps the looper from being deleted while this waits for its lock without the
  // registry's mutex: WaitUnpinned() holds back the deletion until the count is 0.
  looper->fPinned++;
  lock.unlock();
  const bool locked = timeout < 0 ? looper->Lock() : looper->LockWithTimeout(timeout) == B_OK;
  lock.lock();
  looper->fPinned--;
  // The looper may have unregistered during the wait. Then the lock was obtained but the result is
  // still null, and the lock is given back below.
  bool alive = looper->fRegistered && locked;
  // Still under the registry's mutex, so a looper that has gone cannot be
  // deleted before it is unlocked here.
  if (locked && !alive) looper->Unlock();
  // One condition serves both the waits for pins and the waits for the running count, so all
  // waiters are woken to check their own.
  registry.changed.notify_all();
  return alive ? looper : nullptr;
}

void BLooper::InterruptById(int64 id) {
  LooperRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.loopers.find(id);
  // The registry's mutex is held across the call: a looper unregisters before it is destroyed, so
  // one found here stays alive until the mutex is released.
  if (it != registry.loopers.end()) it->second->fWaits.Interrupt();
}

void BLooper::QuitById(int64 id) {
  LooperRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.loopers.find(id);
  if (it != registry.loopers.end()) it->second->Enqueue(nullptr, nullptr, true);
}

status_t BLooper::PostById(int64 id, const BMessage* message, BHandler* handler) {
  if (!message) return B_BAD_VALUE;
  LooperRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.loopers.find(id);
  if (it == registry.loopers.end()) return B_BAD_PORT_ID;
  // This takes the queue mutex inside the registry's mutex. Code that runs under a queue mutex,
  // such as QuitRequestQueued(), must therefore not enter the registry, or two threads could
  // deadlock.
  return it->second->Enqueue(message, handler, false);
}

bool BLooper::IsRegistered(int64 id) {
  LooperRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  return registry.loopers.count(id) > 0;
}

void BLooper::CountLoopStart() {
  LooperRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  registry.running++;
}

void BLooper::CountLoopEnd() {
  LooperRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  registry.running--;
  registry.changed.notify_all();
}

void BLooper::WaitForAllLoopers() {
  LooperRegistry& registry = Registry();
  std::unique_lock lock(registry.mutex);
  registry.changed.wait(lock, [&] { return registry.running == 0; });
}

// The one loop left is the caller's own: with four running, this returns true once three have
// ended.
bool BLooper::WaitForOtherLoopers(int64 timeout) { return WaitUntilRunning(1, timeout); }

bool BLooper::WaitForAllLoopers(int64 timeout) { return WaitUntilRunning(0, timeout); }

int32 BLooper::CountRunningLoopers() {
  LooperRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  return registry.running;
}

// The result is a snapshot: a looper may go as soon as the mutex is released, so each id has to be
// looked up again before use.
std::vector<int64> BLooper::LooperIds() {
  LooperRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  std::vector<int64> ids;
  for (const auto& entry : registry.loopers) ids.push_back(entry.first);
  return ids;
}
