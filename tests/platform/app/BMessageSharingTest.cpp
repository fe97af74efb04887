// SPDX-License-Identifier: MIT
// Copies of a message share its values until one changes; copies go to
// other threads (a posted message is a copy). Each thread here changes its
// own copy while the others read theirs and the original: every one must
// see only its own changes (and ThreadSanitizer no race).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/app/BMessage.h"

namespace {

constexpr int kServers = 20000;
constexpr int kThreads = 4;

BMessage Servers() {
  BMessage settings(110);
  for (int i = 0; i < kServers; i++) {
    settings.AddString("ServerNick", ("Srv " + std::to_string(i)).c_str());
    settings.AddInt32("ServerPort", i);
  }
  return settings;
}

TEST(BMessageSharing, CopiesOnOtherThreadsChangeOnlyThemselves) {
  const BMessage original = Servers();
  const std::string flattened = original.Flatten();
  std::vector<std::string> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++) {
    threads.emplace_back([&, t, copy = original]() mutable {
      // Handed on once more, as a looper passes a message, then changed.
      BMessage mine(copy);
      copy.MakeEmpty();
      const std::string name = "thread " + std::to_string(t);
      mine.ReplaceString("ServerNick", t, name.c_str());
      mine.RemoveData("ServerPort", kServers - 1);
      seen[size_t(t)] = std::string(mine.GetString("ServerNick")) + "|" + mine.GetString("ServerNick") + "|" +
                        std::to_string(mine.FindInt32("ServerPort", t));
      int32 ports = 0;
      mine.GetInfo("ServerPort", nullptr, &ports);
      EXPECT_EQ(ports, kServers - 1);
      const char* nick = nullptr;
      EXPECT_EQ(mine.FindString("ServerNick", t, &nick), B_OK);
      EXPECT_EQ(std::string(nick), name);
    });
  }
  for (int i = 0; i < 50; i++) EXPECT_STREQ(original.GetString("ServerNick"), "Srv 0");
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(original.Flatten(), flattened) << "the original is as it was";
  EXPECT_EQ(seen[0], "thread 0|thread 0|0");
  EXPECT_EQ(seen[1], "Srv 0|Srv 0|1");
}

// A copy that changes one field (the window's frame, at every move) keeps
// sharing the others: the bytes of the long lists are the same bytes.
TEST(BMessageSharing, AChangeToOneFieldLeavesTheOthersShared) {
  BMessage original = Servers();
  original.AddRect("WindowFrame", BRect(30, 40, 495, 538));
  BMessage copy(original);
  ASSERT_EQ(copy.ReplaceRect("WindowFrame", BRect(1, 2, 3, 4)), B_OK);
  const char* ours = nullptr;
  const char* theirs = nullptr;
  ASSERT_EQ(original.FindString("ServerNick", 777, &ours), B_OK);
  ASSERT_EQ(copy.FindString("ServerNick", 777, &theirs), B_OK);
  EXPECT_EQ(ours, theirs) << "the list is shared, not copied";
  BRect frame;
  ASSERT_EQ(original.FindRect("WindowFrame", &frame), B_OK);
  EXPECT_EQ(frame, BRect(30, 40, 495, 538));

  ASSERT_EQ(copy.ReplaceString("ServerNick", 777, "changed"), B_OK);
  ASSERT_EQ(copy.FindString("ServerNick", 777, &theirs), B_OK);
  EXPECT_STREQ(theirs, "changed");
  EXPECT_STREQ(ours, "Srv 777") << "the original's bytes stay where they were";
}

}  // namespace
