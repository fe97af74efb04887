// SPDX-License-Identifier: MIT
// The People folder read on a thread of its own: the reader tells its
// target when the people are there, and one that goes (its window closed)
// before the read ends stops it and tells nobody.
#include "compose/PeopleReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <latch>
#include <mutex>
#include <string>
#include <vector>

#include "platform/app/BLooper.h"
#include "platform/app/BMessage.h"
#include "platform/storage/BFile.h"
#include "tests/support/PersonFiles.h"
#include "tests/support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32 kRead = four_char_code("read");
constexpr uint32 kLast = four_char_code("last");

// A looper that records the codes of the messages it gets.
class Target : public BLooper {
 public:
  Target() : BLooper("target") {}
  void MessageReceived(BMessage* message) override {
    std::lock_guard hold(fLock);
    fCodes.push_back(message->what);
    fChanged.notify_all();
  }
  // Waits for a message with `code`; the codes that came until then.
  std::vector<uint32> WaitFor(uint32 code) {
    std::unique_lock hold(fLock);
    fChanged.wait_for(hold, 20s,
                      [&] { return std::find(fCodes.begin(), fCodes.end(), code) != fCodes.end(); });
    return fCodes;
  }

 private:
  std::mutex fLock;
  std::condition_variable fChanged;
  std::vector<uint32> fCodes;
};

class PeopleReaderTest : public ::testing::Test {
 protected:
  PeopleReaderTest() { target->Run(); }
  ~PeopleReaderTest() override {
    target->Lock();
    target->Quit();
  }

  TempHome home;
  const std::string people = home.Home() + "/people";
  Target* target = new Target;  // ends with its Quit
};

TEST_F(PeopleReaderTest, TellsItsTargetWhenThePeopleAreThereAndHandsThemOverOnce) {
  struct Case {
    const char* what;
    std::vector<std::string> nicknames;
  };
  uint32 done = kRead;
  for (const Case& c : {Case{"an empty folder", {}}, Case{"two people", {"Ann", "Bob"}}}) {
    SCOPED_TRACE(c.what);
    done++;  // each read its own code
    std::filesystem::remove_all(people);
    std::filesystem::create_directories(people);
    for (const std::string& nick : c.nicknames)
      MakeTypedFile(people, nick, kPersonType, nick, nick + "@example.org");
    PeopleReader reader(people.c_str(), BMessenger(target), done);
    EXPECT_EQ(target->WaitFor(done).back(), done);
    std::vector<std::string> found;
    for (const Person& person : reader.Take()) found.push_back(person.nickname.String());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.nicknames);
    EXPECT_TRUE(reader.Take().empty());
  }
}

TEST_F(PeopleReaderTest, AReaderStoppedBeforeTheReadEndsTellsNobodyAndReadsNoFurther) {
  for (const char* nick : {"Ann", "Bob", "Cleo", "Dan"})
    MakeTypedFile(people, nick, kPersonType, nick, "x@example.org");
  std::latch entered(1), release(1);
  int files = 0;
  // The first file takes as long as the test wants: a slow disk.
  const PeopleFolder::FileReader slow = [&](BFile&, const char*, PeopleList*) {
    if (files++ == 0) {
      entered.count_down();
      release.wait();
    }
  };
  {
    PeopleReader reader(people.c_str(), BMessenger(target), kRead, {slow});
    entered.wait();
    reader.Stop();  // what the window's going does first
    release.count_down();
  }
  EXPECT_EQ(files, 1);
  target->PostMessage(kLast);
  EXPECT_EQ(target->WaitFor(kLast), std::vector<uint32>{kLast});
}

}  // namespace
