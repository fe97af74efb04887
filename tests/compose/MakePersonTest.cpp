// SPDX-License-Identifier: MIT
// scripts/make-person.sh run for real: the files it makes are person files
// that the People folder scan finds with exactly the name and address
// given, whatever characters they hold.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compose/PeopleFolder.h"
#include "tests/support/PersonFiles.h"
#include "tests/support/TempHome.h"
#include "tests/support/UserXattrs.h"

// Runs the script as a child process and reads its files back through PeopleFolder::Read, so that
// what the script writes is held against what the program reads. MakePerson passes each word as an
// argument of its own, together with this process's environment, and zero means that a file was
// made. Without a folder argument the file lands in `people` below the temporary home, which is
// also where Read looks by default.
extern char** environ;

namespace fs = std::filesystem;

namespace {

const std::string kScript = std::string(VELMO_SOURCE_DIR) + "/scripts/make-person.sh";

// Runs the script with `arguments` and no shell in between; its exit status.
int MakePerson(const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {kScript};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `words`, so `words` must be complete before this loop
  // and stay unchanged until the spawn. The null pointer after them ends the list.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only standard output is dropped; the script's error messages still reach the test's log.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child;
  const int error = posix_spawn(&child, kScript.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class MakePersonTest : public ::testing::Test {
 protected:
  // Name and address are stored as extended attributes. On a file system without them the test
  // fails here, before any script is run.
  void SetUp() override { ASSERT_TRUE(FolderKeepsUserXattrs(home.Home())); }

  TempHome home;
  // Members are initialised in the order they are declared, so `home` has to stay above this line.
  const std::string people = home.Home() + "/people";
};

TEST_F(MakePersonTest, AnyNameAndAddressArriveExactlyAndNoShellRunsThem) {
  struct NameCase {
    std::string name;
    std::string address;
    std::string fileName;
  };
  const NameCase cases[] = {
      {"Ann Example", "ann@example.org", "Ann Example"},
      {"AC/DC", "band@example.org", "AC-DC"},
      {"$(touch pwned) `touch pwned`; touch pwned", "x@example.org",
       "$(touch pwned) `touch pwned`; touch pwned"},
      {"0x41", "0s QQ==", "0x41"},  // setfattr's own hexadecimal and base64 prefixes
      {"\"quoted\" \\back\\ 'single'", "\"a b\"@example.org", "\"quoted\" \\back\\ 'single'"},
      {"-n", "--", "-n"},
      {"J\xc3\xb6rg M\xc3\xbcller", "j\xc3\xb6rg@example.org", "J\xc3\xb6rg M\xc3\xbcller"},
      {"two\nlines\n", "*", "two\nlines\n"},
      {std::string(255, 'n'), std::string(255, 'a'), std::string(255, 'n')},
  };
  // Each file is removed at the end of its pass, so the scan finds exactly one person each time.
  // "AC/DC" shows why the file name is a separate column: a slash cannot be in a file name and
  // becomes '-', while the nickname keeps it.
  for (const NameCase& c : cases) {
    SCOPED_TRACE("name \"" + c.name + "\"");
    ASSERT_EQ(MakePerson({c.name, c.address}), 0);
    EXPECT_TRUE(fs::is_regular_file(people + "/" + c.fileName));
    const std::vector<Person> found = PeopleFolder::Read();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(std::string(found[0].nickname.String()), c.name);
    EXPECT_EQ(std::string(found[0].email.String()), c.address);
    fs::remove(people + "/" + c.fileName);
  }
  // An empty listing also shows that the script leaves no helper files behind.
  EXPECT_EQ(ListingOrder(people), std::vector<std::string>{});
  // Had a shell evaluated the third name, a file `pwned` would lie in the home or in the working
  // folder.
  EXPECT_FALSE(fs::exists(home.Home() + "/pwned"));
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST_F(MakePersonTest, AFolderOfOnesOwnIsMadeWhenMissing) {
  // Neither `elsewhere` nor `friends` exists yet, so both levels have to be made.
  const std::string folder = home.Home() + "/elsewhere/friends";
  ASSERT_EQ(MakePerson({"Bob", "bob@example.org", folder}), 0);
  EXPECT_EQ(ListingOrder(folder), std::vector<std::string>{"Bob"});
  EXPECT_TRUE(PeopleFolder::Read(folder.c_str()).size() == 1);
}

TEST_F(MakePersonTest, WhatCannotMakeAGoodPersonFileIsRefusedAndNothingIsOverwritten) {
  ASSERT_EQ(MakePerson({"Ann", "ann@example.org"}), 0);
  struct RefusedCase {
    const char* what;
    std::vector<std::string> arguments;
  };
  const RefusedCase cases[] = {
      {"an existing person", {"Ann", "other@example.org"}},
      {"an empty name", {"", "x@example.org"}},
      {"an empty address", {"Carl", ""}},
      {"a name that is no file name", {".", "x@example.org"}},
      {"a name that is no file name", {"..", "x@example.org"}},
      {"an address Velmo would cut", {"Dora", std::string(256, 'a')}},
      {"too few words", {"Eve"}},
      {"too many words", {"Eve", "eve@example.org", people, "more"}},
  };
  // Ann exists before the loop, which makes the first case a clash of names. The address of 256
  // bytes is one more than the scan reads of an attribute.
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(MakePerson(c.arguments), 0);
  }
  // The listing shows that no refused call left a partial file, and the address below that Ann's
  // file kept its first content.
  EXPECT_EQ(ListingOrder(people), std::vector<std::string>{"Ann"});
  const std::vector<Person> found = PeopleFolder::Read();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].email, "ann@example.org");
}

}  // namespace
