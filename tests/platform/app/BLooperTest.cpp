// SPDX-License-Identifier: MIT
#include "platform/app/BLooper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <latch>

#include "platform/app/BInvoker.h"
#include "platform/app/BMessenger.h"

namespace {

using namespace std::chrono_literals;

// Runs loopers on real threads and checks dispatch order, locking, handler chains, quitting,
// messengers and invokers. A test creates a looper with new, posts messages, and waits on a Seen
// until enough have been recorded. The tests never delete a looper: Quit, or an accepted
// B_QUIT_REQUESTED, destroys it. Seen is written on the looper's thread and read on the test's, so
// each test ends its loopers before its Seen goes out of scope.
constexpr uint32 kForChild = four_char_code("chld");
constexpr uint32 kForHandler = four_char_code("hndl");
constexpr uint32 kInvoked = four_char_code("inv1");
constexpr uint32 kInvokedOther = four_char_code("inv2");
constexpr uint32 kLate = four_char_code("late");
constexpr uint32 kForLooper = four_char_code("lopr");
constexpr uint32 kNext = four_char_code("next");
constexpr uint32 kForNobody = four_char_code("none");
constexpr uint32 kForParent = four_char_code("prnt");

// What a handler saw: the command codes in order, on which thread, locked.
struct Seen {
  // Guards the fields below while messages arrive. The tests read them without it, which holds
  // only once WaitFor has returned and no further message is on its way.
  std::mutex mutex;
  std::vector<uint32> commands;
  std::vector<std::string> handlers;
  bool alwaysLocked = true;
  std::thread::id thread;
  std::condition_variable changed;

  // Runs on the looper's thread from within MessageReceived. The handler must belong to a looper,
  // as its Looper() is used unchecked.
  void Add(BHandler* handler, BMessage* message) {
    std::lock_guard lock(mutex);
    commands.push_back(message->what);
    handlers.push_back(handler->Name());
    alwaysLocked = alwaysLocked && handler->Looper()->IsLocked();
    thread = std::this_thread::get_id();
    changed.notify_all();
  }
  // Messages recorded before the call count too. The limit turns a lost message into a failed
  // check instead of a test that hangs.
  bool WaitFor(size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 10s, [&] { return commands.size() >= count; });
  }
};

// Records every message; `deleted` is fulfilled by its destructor with the
// thread that ran it.
class RecordingLooper : public BLooper {
 public:
  RecordingLooper(Seen& seen, std::promise<std::thread::id>* deleted = nullptr)
      : BLooper("recorder"), fSeen(seen), fDeleted(deleted) {}
  ~RecordingLooper() override {
    if (fDeleted) fDeleted->set_value(std::this_thread::get_id());
  }
  void MessageReceived(BMessage* message) override { fSeen.Add(this, message); }
  // `allowQuit` is a plain bool read on the looper's thread, so once the looper runs, change it
  // only with the looper locked.
  bool QuitRequested() override { return allowQuit; }
  bool allowQuit = true;

 private:
  Seen& fSeen;
  std::promise<std::thread::id>* fDeleted;
};

// Handles only `mine`, passes the rest on.
class ChainHandler : public BHandler {
 public:
  ChainHandler(const char* name, uint32 mine, Seen& seen) : BHandler(name), fMine(mine), fSeen(seen) {}
  void MessageReceived(BMessage* message) override {
    if (message->what == fMine) fSeen.Add(this, message);
    else BHandler::MessageReceived(message);
  }

 private:
  uint32 fMine;
  Seen& fSeen;
};

// Quits the looper from another thread and waits for its destructor.
void QuitAndWait(BLooper* looper) {
  // The looper is destroyed when Quit returns, so the pointer must not be used after this.
  looper->Lock();
  looper->Quit();
}

TEST(BLooper, DispatchesInOrderOnItsOwnThreadLocked) {
  Seen seen;
  auto* looper = new RecordingLooper(seen);
  // Codes 0 to 49 wait in the queue until Run; 50 to 199 are posted while the loop may already be
  // working. Entry i must hold code i across that seam.
  for (uint32 i = 0; i < 50; i++) ASSERT_EQ(looper->PostMessage(i), B_OK);  // queued before Run
  ASSERT_EQ(looper->Run(), B_OK);
  EXPECT_EQ(looper->Run(), B_NOT_ALLOWED);
  for (uint32 i = 50; i < 200; i++) ASSERT_EQ(looper->PostMessage(i), B_OK);
  ASSERT_TRUE(seen.WaitFor(200));
  QuitAndWait(looper);

  for (uint32 i = 0; i < 200; i++) EXPECT_EQ(seen.commands[i], i);
  EXPECT_NE(seen.thread, std::this_thread::get_id());
  EXPECT_TRUE(seen.alwaysLocked);
}

TEST(BLooper, PostMessageCopiesAndNeverWaitsForTheLock) {
  Seen seen;
  std::latch entered(1), release(1);
  class Blocking : public BLooper {
   public:
    Blocking(Seen& s, std::latch& e, std::latch& r) : fSeen(s), fEntered(e), fRelease(r) {}
    void MessageReceived(BMessage* message) override {
      if (message->what == 1) {
        fEntered.count_down();
        fRelease.wait();
      }
      // Stored before Add, so that when WaitFor(2) returns, fText[1] is there and Seen's mutex has
      // made it visible to the test's thread.
      fText.push_back(message->GetString("text"));
      fSeen.Add(this, message);
    }
    std::vector<std::string> fText;
    Seen& fSeen;
    std::latch &fEntered, &fRelease;
  };
  auto* looper = new Blocking(seen, entered, release);
  looper->Run();
  looper->PostMessage(1);
  entered.wait();  // the looper's thread now holds its lock

  BMessage message(2);
  message.AddString("text", "as posted");
  // The looper's thread keeps its lock until `release`, which is counted down only further below;
  // a PostMessage that waited for the lock would hang here.
  EXPECT_EQ(looper->PostMessage(&message), B_OK);
  message.ReplaceString("text", "changed later");
  release.count_down();
  ASSERT_TRUE(seen.WaitFor(2));
  EXPECT_EQ(looper->fText[1], "as posted");
  QuitAndWait(looper);
}

TEST(BLooper, HandlerChainPassesUnhandledMessagesOn) {
  Seen seen;
  auto* looper = new RecordingLooper(seen);
  ChainHandler parent("parent", kForParent, seen);
  ChainHandler child("child", kForChild, seen);
  looper->AddHandler(&parent);
  looper->AddHandler(&child);
  // The chain is now child, parent, looper; AddHandler had already made the looper the parent's
  // next handler.
  child.SetNextHandler(&parent);  // as a view's parent
  EXPECT_EQ(parent.NextHandler(), looper);
  looper->SetPreferredHandler(&child);

  BMessage forChild(kForChild), forParent(kForParent), forNobody(kForNobody);
  looper->PostMessage(&forChild, &child);
  looper->PostMessage(&forParent, &child);
  looper->PostMessage(&forNobody, &child);
  looper->PostMessage(&forParent);  // to the preferred handler
  BHandler stranger("stranger");
  // A handler that was never added is refused, so this message is not among the four awaited
  // below.
  EXPECT_EQ(looper->PostMessage(&forChild, &stranger), B_BAD_VALUE);
  looper->Run();
  ASSERT_TRUE(seen.WaitFor(4));

  looper->Lock();
  EXPECT_TRUE(looper->RemoveHandler(&child));
  // Removing the preferred handler also clears the preference, so the next message without a
  // handler goes to the looper, even though its code is the child's.
  EXPECT_EQ(looper->PreferredHandler(), nullptr);
  looper->PostMessage(&forChild);  // now to the looper itself
  looper->Unlock();
  ASSERT_TRUE(seen.WaitFor(5));
  // In order: the child takes its own; the parent takes what the child passes on; nobody's message
  // falls through both to the looper; the one for the preferred handler goes from child to parent;
  // the last comes after the child's removal.
  std::vector<std::string> expected = {"child", "parent", "recorder", "parent", "recorder"};
  EXPECT_EQ(seen.handlers, expected);
  looper->Lock();
  // The parent lives on the test's stack, so it leaves the looper before Quit destroys that.
  looper->RemoveHandler(&parent);
  QuitAndWait(looper);
}

TEST(BLooper, QuitsFromItsOwnThreadAndFromAnother) {
  Seen seen;
  std::promise<std::thread::id> ownDeleted, otherDeleted, neverRunDeleted;

  auto* refusing = new RecordingLooper(seen, &ownDeleted);
  refusing->allowQuit = false;
  refusing->Run();
  refusing->PostMessage(B_QUIT_REQUESTED);  // refused: the looper lives on
  refusing->PostMessage(kNext);
  // Messages are handled in order, so once kNext is recorded the quit request before it has been
  // refused.
  ASSERT_TRUE(seen.WaitFor(1));
  refusing->Lock();
  refusing->allowQuit = true;
  refusing->Unlock();
  refusing->PostMessage(B_QUIT_REQUESTED);
  auto ownThread = ownDeleted.get_future();
  ASSERT_EQ(ownThread.wait_for(10s), std::future_status::ready);
  EXPECT_NE(ownThread.get(), std::this_thread::get_id());

  auto* other = new RecordingLooper(seen, &otherDeleted);
  other->Run();
  other->Lock();
  other->Lock();  // Quit releases every level
  other->Quit();  // returns once the looper has gone
  auto otherThread = otherDeleted.get_future();
  // No waiting allowed: the destructor must have run by the time Quit returned.
  EXPECT_EQ(otherThread.wait_for(0s), std::future_status::ready);
  EXPECT_NE(otherThread.get(), std::this_thread::get_id());

  auto* neverRun = new RecordingLooper(seen, &neverRunDeleted);
  neverRun->Lock();
  neverRun->Quit();
  // A looper that never ran has no thread of its own, so Quit destroys it on the caller's.
  EXPECT_EQ(neverRunDeleted.get_future().get(), std::this_thread::get_id());

  // The first looper fulfilled its promise from its destructor, when its thread may not have
  // finished yet; the count is reliable only after this wait.
  BLooper::WaitForAllLoopers();
  EXPECT_EQ(BLooper::CountRunningLoopers(), 0);
}

TEST(BLooper, MessengerToAQuitLooperFailsSafely) {
  Seen seen;
  auto* looper = new RecordingLooper(seen);
  ChainHandler handler("handler", kForHandler, seen);
  looper->AddHandler(&handler);
  looper->Run();
  // Taken while the looper lives; later lookups go by this number, as the pointer is invalid after
  // Quit.
  const int64 id = looper->Id();

  BMessenger toLooper(nullptr, looper), toHandler(&handler);
  status_t result;
  auto* otherLooper = new RecordingLooper(seen);
  // The handler belongs to `looper`, not to `otherLooper`, and a messenger for such a pair must
  // stay invalid.
  BMessenger mismatched(&handler, otherLooper, &result);
  EXPECT_EQ(result, B_MISMATCHED_VALUES);
  EXPECT_FALSE(mismatched.IsValid());
  otherLooper->Quit();  // never ran: deleted at once
  BMessenger nowhere(nullptr, nullptr, &result);
  EXPECT_EQ(result, B_BAD_VALUE);
  EXPECT_EQ(nowhere.SendMessage('x'), B_BAD_PORT_ID);

  EXPECT_TRUE(toLooper.IsValid());
  EXPECT_EQ(toHandler.SendMessage(kForHandler), B_OK);
  EXPECT_EQ(toLooper.SendMessage(kForLooper), B_OK);
  ASSERT_TRUE(seen.WaitFor(2));
  EXPECT_EQ(seen.handlers, (std::vector<std::string>{"handler", "recorder"}));

  // Hands the looper back locked, so the handler can be removed and Quit called without a further
  // Lock.
  BLooper* locked = BLooper::LockLooperById(id);
  ASSERT_EQ(locked, looper);
  locked->RemoveHandler(&handler);
  locked->Quit();

  EXPECT_FALSE(toLooper.IsValid());
  EXPECT_EQ(toLooper.SendMessage(kLate), B_BAD_PORT_ID);
  // The handler object still exists, but with its looper gone there is no queue to deliver to.
  EXPECT_EQ(toHandler.SendMessage(kLate), B_BAD_PORT_ID);
  EXPECT_EQ(BLooper::LockLooperById(id), nullptr);
}

TEST(BLooper, InvokerPostsACopyOfItsMessageToItsTarget) {
  Seen seen;
  auto* looper = new RecordingLooper(seen);
  looper->Run();

  BInvoker noTarget(new BMessage(kInvoked), nullptr);
  EXPECT_FALSE(noTarget.HasExplicitTarget());
  EXPECT_EQ(noTarget.Invoke(), B_BAD_PORT_ID);

  BInvoker invoker(nullptr, looper);
  // A target without a message fails differently from a message without a target above:
  // B_BAD_VALUE against B_BAD_PORT_ID.
  EXPECT_EQ(invoker.Invoke(), B_BAD_VALUE);
  invoker.SetMessage(new BMessage(kInvoked));
  EXPECT_EQ(invoker.Command(), kInvoked);
  EXPECT_EQ(invoker.Invoke(), B_OK);
  BMessage other(kInvokedOther);
  // A message passed in is sent in place of the stored one, so the looper sees kInvoked first and
  // then kInvokedOther.
  EXPECT_EQ(invoker.Invoke(&other), B_OK);
  ASSERT_TRUE(seen.WaitFor(2));
  EXPECT_EQ(seen.commands, (std::vector<uint32>{kInvoked, kInvokedOther}));
  BLooper* target;
  EXPECT_EQ(invoker.Target(&target), looper);
  EXPECT_EQ(target, looper);
  QuitAndWait(looper);
  EXPECT_EQ(invoker.Invoke(), B_BAD_PORT_ID);
}

}  // namespace
