// SPDX-License-Identifier: MIT
// A folder watched in a temporary home: each burst of changes reaches the
// target as one message however many changes it holds, a folder made
// after the watch began is watched from then on, and nothing comes once
// the monitor has gone.
#include "platform/app/NodeMonitor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "platform/app/BLooper.h"
#include "platform/app/BMessage.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uint32 kChanged = four_char_code("chng");

// A looper that counts the messages it gets.
class Target : public BLooper {
 public:
  Target() : BLooper("monitor target") {}
  void MessageReceived(BMessage* message) override {
    if (message->what != kChanged) return BLooper::MessageReceived(message);
    std::lock_guard hold(fLock);
    fCount++;
  }
  int Count() {
    std::lock_guard hold(fLock);
    return fCount;
  }

 private:
  std::mutex fLock;
  int fCount = 0;
};

class NodeMonitorTest : public ::testing::Test {
 protected:
  NodeMonitorTest() { target->Run(); }
  ~NodeMonitorTest() override {
    target->Lock();
    target->Quit();
  }
  // Waits until `count` messages came, and a settling time more, so that
  // a message too many would have come too.
  ::testing::AssertionResult CameExactly(int count) {
    if (!Eventually([&] { return target->Count() >= count; }))
      return ::testing::AssertionFailure() << target->Count() << " of " << count << " messages came";
    std::this_thread::sleep_for(NodeMonitor::kMostDelay * 2);
    if (target->Count() != count) return ::testing::AssertionFailure() << target->Count() << " messages came";
    return ::testing::AssertionSuccess();
  }

  TempHome home;
  const std::string folder = home.Home() + "/people";
  Target* target = new Target;
};

TEST_F(NodeMonitorTest, EachKindOfChangeIsToldOnce) {
  fs::create_directories(folder);
  NodeMonitor monitor("/boot/home/people/", BMessenger(target), kChanged);
  ASSERT_TRUE(monitor.IsWatching());
  struct Change {
    const char* what;
    void (*make)(const std::string& folder);
  };
  const Change changes[] = {
      {"a file written", [](const std::string& f) { std::ofstream(f + "/ann.vcf") << "BEGIN:VCARD\n"; }},
      {"its attributes",
       [](const std::string& f) { fs::permissions(f + "/ann.vcf", fs::perms::owner_read); }},
      {"a rename", [](const std::string& f) { fs::rename(f + "/ann.vcf", f + "/bob.vcf"); }},
      {"a removal", [](const std::string& f) { fs::remove(f + "/bob.vcf"); }},
  };
  int expected = 0;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.make(folder);
    EXPECT_TRUE(CameExactly(++expected));
  }
}

TEST_F(NodeMonitorTest, ABurstOfChangesIsToldOnce) {
  fs::create_directories(folder);
  NodeMonitor monitor("/boot/home/people", BMessenger(target), kChanged);
  for (int i = 0; i < 500; i++) std::ofstream(folder + "/" + std::to_string(i) + ".vcf") << "x";
  // Written in far less than kMostDelay on any machine the tests run on;
  // one more message at most if it was not.
  ASSERT_TRUE(Eventually([&] { return target->Count() >= 1; }));
  std::this_thread::sleep_for(NodeMonitor::kMostDelay * 2);
  EXPECT_LE(target->Count(), 2);
}

TEST_F(NodeMonitorTest, AFolderMadeOrRemadeLaterIsWatchedFromThen) {
  NodeMonitor monitor("/boot/home/people/", BMessenger(target), kChanged);
  ASSERT_TRUE(monitor.IsWatching());
  fs::create_directories(folder);
  ASSERT_TRUE(CameExactly(1)) << "the folder made";
  std::ofstream(folder + "/ann.vcf") << "x";
  ASSERT_TRUE(CameExactly(2)) << "a file in it";
  fs::remove_all(folder);
  ASSERT_TRUE(CameExactly(3)) << "the folder removed";
  fs::create_directories(folder);
  std::this_thread::sleep_for(NodeMonitor::kMostDelay * 2);
  std::ofstream(folder + "/carl.vcf") << "x";
  EXPECT_TRUE(CameExactly(5)) << "made again, and a file in it";
}

TEST_F(NodeMonitorTest, NothingComesOnceTheMonitorHasGone) {
  fs::create_directories(folder);
  {
    NodeMonitor monitor("/boot/home/people/", BMessenger(target), kChanged);
    std::ofstream(folder + "/ann.vcf") << "x";
  }
  std::ofstream(folder + "/bob.vcf") << "x";
  std::this_thread::sleep_for(NodeMonitor::kMostDelay * 2);
  EXPECT_EQ(target->Count(), 0) << "the burst cut short by the monitor's end is not told";
}

}  // namespace
