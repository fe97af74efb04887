// SPDX-License-Identifier: MIT
// The message runner against a real looper: its copies arrive, as many as
// asked, and none once it has gone; a target that went meanwhile costs
// nothing.
#include "platform/app/BMessageRunner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/app/BLooper.h"
#include "tests/support/Eventually.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32 kTick = four_char_code("tick");

class Counter : public BLooper {
 public:
  explicit Counter(std::atomic<int>& count) : BLooper("counter"), fCount(count) {}
  void MessageReceived(BMessage* message) override {
    if (message->what == kTick && message->GetString("word", "") == std::string("again")) fCount++;
  }

 private:
  std::atomic<int>& fCount;
};

void QuitLooper(BLooper* looper) {
  looper->Lock();
  looper->Quit();
}

TEST(BMessageRunner, SendsCopiesUntilItsCountOrItsEnd) {
  BMessage tick(kTick);
  tick.AddString("word", "again");
  struct Case {
    int32 count;
    int least;  // copies that must have come after the wait
    int most;
  };
  for (const Case& c : {Case{3, 3, 3}, Case{-1, 5, 1000}}) {
    SCOPED_TRACE(c.count);
    std::atomic<int> count = 0;
    auto* looper = new Counter(count);
    looper->Run();
    {
      const BMessageRunner runner(BMessenger(looper), tick, 5ms, c.count);
      EXPECT_TRUE(Eventually([&] { return count >= c.least; }));
      std::this_thread::sleep_for(50ms);
    }
    const int afterwards = count;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(count, afterwards) << "nothing once the runner went";
    EXPECT_LE(count, c.most);
    QuitLooper(looper);
  }
}

TEST(BMessageRunner, ATargetThatWentIsNoTrouble) {
  std::atomic<int> count = 0;
  auto* looper = new Counter(count);
  looper->Run();
  const BMessenger target(looper);
  QuitLooper(looper);
  ASSERT_TRUE(Eventually([&] { return !target.IsValid(); }));
  const BMessageRunner runner(target, BMessage(kTick), 1ms);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(count, 0);
}

}  // namespace
