// SPDX-License-Identifier: MIT
// Person files made by the People editor, read back as the recipient menu
// reads them, in a real folder of a temporary home.
#include "people/PersonFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compose/PeopleFolder.h"
#include "tests/support/PersonFiles.h"
#include "tests/support/TempHome.h"
#include "tests/support/UserXattrs.h"

namespace fs = std::filesystem;

namespace {

// Makes People entries with PersonFile::Create in a `people` folder below a temporary home and
// checks each result from outside: the raw extended attributes, the folder listing, and
// PeopleFolder::Read. The fixture first makes sure that the home keeps user attributes, because
// the person's values live there and not in the file's bytes. The plain suite at the end only asks
// Problem() about values and writes nothing.
class PersonFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(FolderKeepsUserXattrs(home.Home())); }

  TempHome home;
  // Has to stay below `home`: members are initialised in the order they are declared, and this
  // path is built from it.
  const std::string people = home.Home() + "/people";
};

TEST_F(PersonFileTest, AMadeFileCarriesExactlyWhatTheRecipientMenuReads) {
  ASSERT_EQ(PersonFile("Ann Example", "Ann", "ann@example.org").Create(people.c_str()), B_OK)
      << "the folder is made when missing";
  // A slash cannot stand in a file name, so the file becomes "J\xc3\xb6rg - Work", while the
  // nickname attribute, filled from the name, keeps the slash.
  ASSERT_EQ(PersonFile("J\xc3\xb6rg / Work", "", "j\xc3\xb6rg@example.de").Create(people.c_str()), B_OK);

  const std::string ann = people + "/Ann Example";
  EXPECT_EQ(fs::file_size(ann), 0u);
  EXPECT_EQ(UserAttr(ann, "mime_type"), kPersonType);
  EXPECT_EQ(UserAttr(ann, "META:nickname"), "Ann");
  EXPECT_EQ(UserAttr(ann, "META:email"), "ann@example.org");
  EXPECT_EQ(UserAttr(people + "/J\xc3\xb6rg - Work", "META:nickname"), "J\xc3\xb6rg / Work")
      << "no nickname: the name";
  EXPECT_EQ(ListingOrder(people).size(), 2u) << "nothing else is left in the folder";

  std::vector<std::string> read;
  for (const Person& person : PeopleFolder::Read(people.c_str()))
    read.push_back(std::string(person.nickname.String()) + " " + person.email.String());
  // The two entries may be read in either order; sorting makes the comparison independent of it.
  std::sort(read.begin(), read.end());
  EXPECT_EQ(read,
            (std::vector<std::string>{"Ann ann@example.org", "J\xc3\xb6rg / Work j\xc3\xb6rg@example.de"}));
}

TEST_F(PersonFileTest, AnExistingNameIsNeverReplaced) {
  home.WriteFile("people/Ann", "a file of the user's own");
  // This file gets an address but no mime_type, so a refused Create that had still touched the
  // attributes would show up in either of the checks below.
  ASSERT_TRUE(SetUserAttr(people + "/Ann", "META:email", "old@example.org"));
  fs::create_directories(people + "/Bob");

  EXPECT_EQ(PersonFile("Ann", "", "new@example.org").Create(people.c_str()), B_FILE_EXISTS);
  EXPECT_EQ(PersonFile("Bob", "", "bob@example.org").Create(people.c_str()), B_FILE_EXISTS) << "a folder";
  EXPECT_EQ(home.ReadFile("people/Ann"), "a file of the user's own");
  EXPECT_EQ(UserAttr(people + "/Ann", "META:email"), "old@example.org");
  EXPECT_EQ(UserAttr(people + "/Ann", "mime_type"), "(none)");
  EXPECT_EQ(ListingOrder(people).size(), 2u) << "no half-made file is left behind";
}

TEST_F(PersonFileTest, AFileInThePlaceOfTheFolderIsAnError) {
  // With a plain file under the folder's name, Create can neither make the folder nor write into
  // it, and has to report that.
  home.WriteFile("people", "");
  EXPECT_EQ(PersonFile("Ann", "", "ann@example.org").Create(people.c_str()), B_NOT_A_DIRECTORY);
}

TEST(PersonFileProblemTest, ValuesThatMakeNoPersonFileAreNamed) {
  // Exactly at the limit: the second case accepts it in all three fields, and the `longest + "a"`
  // cases, one byte more, are refused one field at a time.
  const std::string longest(PersonFile::kMaxValueBytes, 'a');
  struct ProblemCase {
    std::string name, nickname, email, problem;
  };
  // An empty `problem` means the values are accepted. An empty nickname is no problem, since the
  // name takes its place, but an empty name or address is.
  const ProblemCase cases[] = {
      {"Ann", "", "ann@example.org", ""},
      {longest, longest, longest, ""},
      {"", "Ann", "ann@example.org", "Give the person a name."},
      {"Ann", "Ann", "", "Give the person an e-mail address."},
      {".", "", "dot@example.org", "That name cannot be a file name."},
      {"..", "", "dot@example.org", "That name cannot be a file name."},
      {longest + "a", "Ann", "ann@example.org", "The name is longer than 255 bytes."},
      {"Ann", longest + "a", "ann@example.org", "The nickname is longer than 255 bytes."},
      {"Ann", "", longest + "a", "The e-mail address is longer than 255 bytes."},
      {"Ann", "", "ann@example.org\r\nRCPT TO:<x@example.org>",
       "The e-mail address holds a line break or another control character."},
      {"Ann\tB", "", "ann@example.org", "The name holds a line break or another control character."},
  };
  for (const ProblemCase& c : cases) {
    // Shortened so that a failure in one of the 256-byte cases does not fill the log.
    SCOPED_TRACE(c.name.substr(0, 20) + " / " + c.email.substr(0, 30));
    EXPECT_EQ(std::string(PersonFile(c.name.c_str(), c.nickname.c_str(), c.email.c_str()).Problem().String()),
              c.problem);
  }
}

}  // namespace
