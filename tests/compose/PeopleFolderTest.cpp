// SPDX-License-Identifier: MIT
// The People folder scan on a real folder of a temporary home, with real
// `user.` extended attributes.
#include "compose/PeopleFolder.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "compose/PeopleList.h"
#include "platform/storage/BFile.h"
#include "tests/support/PersonFiles.h"
#include "tests/support/TempHome.h"
#include "tests/support/UserXattrs.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a new fixture, so files made in one test are absent from the next. Most tests
// call PeopleFolder::Read() without a path and expect it to see what was put under `people`, so
// the default path has to lead into the temporary home.
class PeopleFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(people);
    // Types, nicknames and addresses are stored as extended attributes. A fatal failure here keeps
    // the test body from running on a file system that drops them, where the tests that expect
    // nobody would pass for the wrong reason.
    ASSERT_TRUE(FolderKeepsUserXattrs(people));
  }

  std::string MakePerson(const std::string& name, const std::string& nickname,
                         const std::string& email) const {
    // Returns the path of the new file, which callers use to remove it or change its mode.
    return MakeTypedFile(people, name, kPersonType, nickname, email);
  }

  static std::vector<std::string> Nicknames(const std::vector<Person>& found) {
    std::vector<std::string> labels;
    for (const Person& person : found) labels.push_back(person.nickname.String());
    return labels;
  }

  // The scan, guarded: when it has not ended after a generous while (it
  // blocked, in an open of a FIFO say), the FIFO `unblock` gets a writer so
  // that the scan can end, and the test fails.
  static std::vector<Person> ReadWithoutHanging(const std::string& unblock = "") {
    // The scan needs a thread of its own because a blocked open cannot be timed out from the
    // thread that made it.
    auto scan = std::async(std::launch::async, [] { return PeopleFolder::Read(); });
    if (scan.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
      ADD_FAILURE() << "the scan blocked";
      // Opening a FIFO for writing pairs with an open for reading that is already waiting, so both
      // return. Closing at once leaves the scan at end of file instead of waiting for data.
      if (!unblock.empty()) close(open(unblock.c_str(), O_WRONLY));
    }
    // Waits for the thread to finish and hands over its result, or rethrows what the scan threw.
    // After a timeout the test has already failed, but the thread must still end before the
    // temporary home goes.
    return scan.get();
  }

  // Must stay declared before `people`, whose initialiser calls it: members are initialised in
  // declaration order.
  TempHome home;
  const std::string people = home.Home() + "/people";
};

TEST_F(PeopleFolderTest, PersonFilesComeInTheFolderListingOrderAndOtherFilesAreSkipped) {
  MakePerson("Ann Example", "Ann", "ann@example.org");
  MakeTypedFile(people, "notes.txt", "text/plain", "Notes", "notes@example.org");
  MakePerson("Bob Example", "Bob", "bob@example.org");

  std::vector<std::string> expected;
  // The order of a directory listing is up to the file system, so the expected order is taken from
  // the listing itself rather than from the order of creation. "notes.txt" matches neither name
  // and adds nothing.
  for (const std::string& name : ListingOrder(people)) {
    if (name == "Ann Example") expected.push_back("Ann");
    if (name == "Bob Example") expected.push_back("Bob");
  }
  const std::vector<Person> found = PeopleFolder::Read();
  EXPECT_EQ(Nicknames(found), expected);
  for (const Person& person : found) {
    // The nicknames were compared just above, so a person who is not Ann can be taken for Bob
    // here.
    const std::string email = person.nickname == "Ann" ? "ann@example.org" : "bob@example.org";
    EXPECT_EQ(person.email, email.c_str());
  }
}

TEST_F(PeopleFolderTest, OnlyTheExactPersonTypeMakesAPersonFile) {
  struct TypeCase {
    std::string type;
    bool person;
  };
  // The near misses are one character longer or shorter, differ in letter case or carry a space at
  // either end, which rules out prefix, case-blind and trimmed comparison. The second entry passes
  // an explicit length, since building the string from the pointer alone would stop before the
  // NUL.
  const TypeCase cases[] = {
      {kPersonType, true},
      // Files copied from the original system store the terminating NUL.
      {std::string(kPersonType, sizeof(kPersonType)), true},
      {"application/x-personal", false},
      {"application/x-person ", false},
      {"application/x-perso", false},
      {"application/x-", false},
      {"Application/X-Person", false},
      {"text/plain", false},
      {" application/x-person", false},
      {std::string(300, 'a'), false},  // longer than any type: cannot be read
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE("type \"" + c.type + "\"");
    // The same file name serves every case and is removed at the end of each turn, so the folder
    // holds one file at a time and the count is exactly 1 or 0.
    const std::string path = MakeTypedFile(people, "someone", c.type, "Someone", "someone@example.org");
    EXPECT_EQ(PeopleFolder::Read().size(), c.person ? 1u : 0u);
    fs::remove(path);
  }
  MakeTypedFile(people, "untyped", "", "Untyped", "untyped@example.org");
  EXPECT_TRUE(PeopleFolder::Read().empty()) << "a file without a type";
}

TEST_F(PeopleFolderTest, AttributeValuesAreCutAt255BytesAndAtTheFirstNul) {
  struct ValueCase {
    const char* what;
    std::string stored;
    std::string read;
  };
  const std::string long300(300, 'x');
  const ValueCase cases[] = {
      {"300 bytes", long300, long300.substr(0, 255)},
      {"exactly 255 bytes", std::string(255, 'y'), std::string(255, 'y')},
      {"a NUL inside", std::string("ann@example.org\0tail", 20), "ann@example.org"},
      {"a NUL after byte 255", std::string(255, 'z') + std::string("\0", 1) + "more", std::string(255, 'z')},
      {"UTF-8 text", "J\xc3\xb6rg <j\xc3\xb6rg@example.org>", "J\xc3\xb6rg <j\xc3\xb6rg@example.org>"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The stored value goes into both attributes, so one file checks the cut for the nickname and
    // for the address.
    const std::string path = MakePerson("someone", c.stored, c.stored);
    const std::vector<Person> found = PeopleFolder::Read();
    // Fatal, because the lines below index the first element.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(std::string(found[0].nickname.String()), c.read);
    EXPECT_EQ(std::string(found[0].email.String()), c.read);
    fs::remove(path);
  }
}

TEST_F(PeopleFolderTest, AFileWithoutAnAddressIsLeftOutAndOneWithoutANicknameShowsItsAddress) {
  // The address decides whether a person is listed: a nickname alone gives nobody, while an
  // address alone stands in for the nickname too.
  MakePerson("no address", "Nobody", "");
  MakePerson("no nickname", "", "plain@example.org");
  const std::vector<Person> found = PeopleFolder::Read();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].nickname, "plain@example.org");
  EXPECT_EQ(found[0].email, "plain@example.org");
}

TEST_F(PeopleFolderTest, NothingBelowTheFolderAndNothingThroughALinkIsTaken) {
  MakePerson("Ann", "Ann", "ann@example.org");
  MakeTypedFile(people + "/friends", "Carl", kPersonType, "Carl", "carl@example.org");
  const std::string outside =
      MakeTypedFile(home.Home() + "/elsewhere", "Dora", kPersonType, "Dora", "dora@example.org");
  // Three kinds of link: to a person file outside the folder, to one already in it, and to a
  // subfolder. Following the second would list Ann twice, so the comparison below also catches
  // duplicates.
  fs::create_symlink(outside, people + "/Dora");
  fs::create_symlink(people + "/Ann", people + "/Ann again");
  fs::create_directory_symlink(people + "/friends", people + "/friends link");

  EXPECT_EQ(Nicknames(PeopleFolder::Read()), std::vector<std::string>{"Ann"});
}

// A vCard file of one card with `name` and its addresses.
std::string CardOf(const std::string& name, const std::vector<std::string>& addresses) {
  std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + name + "\r\n";
  // Each address gets an EMAIL line of its own within the one card, which is how a single card
  // comes to stand for several people.
  for (const std::string& address : addresses) card += "EMAIL;TYPE=INTERNET:" + address + "\r\n";
  return card + "END:VCARD\r\n";
}

// Creates missing parent folders and replaces an existing file. It sets no type attribute, so a
// file written here counts as a card file by its name unless the test adds a type. The temporary
// stream is closed at the end of its statement, so the content is on file when the function
// returns.
void WriteFile(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

TEST_F(PeopleFolderTest, CardFilesAndPersonFilesComeTogetherInTheFolderOrder) {
  MakePerson("Ann Example", "Ann", "ann@example.org");
  // One file with two cards and three addresses. Bob's two addresses make two people, told apart
  // by labels of the form "name <address>"; Carl has one address and keeps his bare name.
  WriteFile(people + "/bob.vcf",
            CardOf("Bob", {"bob@home.example", "bob@work.example"}) + CardOf("Carl", {"carl@example.org"}));
  // The extension counts in capitals as well.
  WriteFile(people + "/DORA.VCF", CardOf("Dora", {"dora@example.org"}));
  // No extension here: the type attribute alone makes it a card file.
  WriteFile(people + "/typed", CardOf("Eve", {"eve@example.org"}));
  ASSERT_TRUE(SetUserAttr(people + "/typed", "mime_type", "text/vcard"));
  // The person type wins over the extension. Fay comes from the attributes, and the card inside
  // must not show up as a second person.
  WriteFile(people + "/person.vcf", CardOf("Not read", {"card@example.org"}));
  ASSERT_TRUE(SetUserAttr(people + "/person.vcf", "mime_type", kPersonType));
  ASSERT_TRUE(SetUserAttr(people + "/person.vcf", "META:nickname", "Fay"));
  ASSERT_TRUE(SetUserAttr(people + "/person.vcf", "META:email", "fay@example.org"));
  // From here on nothing may be listed: a valid card under another extension, a name that is
  // nothing but the extension, a card that does not parse and a card in a subfolder.
  WriteFile(people + "/notes.txt", CardOf("Not a card file", {"notes@example.org"}));
  WriteFile(people + "/.vcf", CardOf("Only an extension", {"dot@example.org"}));
  WriteFile(people + "/broken.vcf", "BEGIN:VCARD\r\nno colon here\r\n");
  WriteFile(people + "/friends/deep.vcf", CardOf("Deep", {"deep@example.org"}));

  // Maps a file name to the labels it should give, in card order. Files expected to give nobody
  // are absent, so a person read from one of them makes the comparison fail.
  const std::map<std::string, std::vector<std::string>> labels = {
      {"Ann Example", {"Ann"}},
      {"bob.vcf", {"Bob <bob@home.example>", "Bob <bob@work.example>", "Carl"}},
      {"DORA.VCF", {"Dora"}},
      {"typed", {"Eve"}},
      {"person.vcf", {"Fay"}}};
  std::vector<std::string> expected;
  for (const std::string& name : ListingOrder(people))
    if (labels.count(name)) expected.insert(expected.end(), labels.at(name).begin(), labels.at(name).end());
  const std::vector<Person> found = PeopleFolder::Read();
  EXPECT_EQ(Nicknames(found), expected);
  // The label carries the address just to tell the two Bobs apart; the email field must still hold
  // the bare address.
  std::vector<std::string> bobs;
  for (const Person& person : found)
    if (person.nickname.StartsWith("Bob <")) bobs.push_back(person.email.String());
  EXPECT_EQ(bobs, (std::vector<std::string>{"bob@home.example", "bob@work.example"}));
}

// A link to a regular card file is read (a synced folder of another
// program, an export kept elsewhere); a link to anything else is skipped
// without being opened, and a link to a person file stays skipped.
TEST_F(PeopleFolderTest, LinksAreFollowedToRegularCardFilesOnly) {
  const std::string elsewhere = home.Home() + "/elsewhere";
  WriteFile(elsewhere + "/export.vcf", CardOf("Linked", {"linked@example.org"}));
  WriteFile(elsewhere + "/typed", CardOf("Typed", {"typed@example.org"}));
  ASSERT_TRUE(SetUserAttr(elsewhere + "/typed", "mime_type", "text/vcard"));
  WriteFile(elsewhere + "/plain", CardOf("Plain", {"plain@example.org"}));
  fs::create_directories(elsewhere + "/folder.vcf");
  const std::string fifo = elsewhere + "/pipe";
  // One FIFO lies outside and is reached through a link, the other lies in the folder under a card
  // name. Opening either for reading would wait for a writer.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((people + "/fifo.vcf").c_str(), 0644), 0);
  fs::create_symlink(elsewhere + "/export.vcf", people + "/linked.vcf");
  // A link to a link ends at the same regular file, so "Linked" is expected twice below.
  fs::create_symlink(people + "/linked.vcf", people + "/chain.vcf");
  // This link has no card extension, so the type has to come from the file it leads to. The next
  // one leads to a file with neither extension nor type and is skipped.
  fs::create_symlink(elsewhere + "/typed", people + "/typed link");
  fs::create_symlink(elsewhere + "/plain", people + "/plain link");
  // The remaining links all have card names, so it is what they lead to that keeps them out: a
  // FIFO, a folder, nothing, and the link itself.
  fs::create_symlink(fifo, people + "/pipe.vcf");
  fs::create_symlink(elsewhere + "/folder.vcf", people + "/folder.vcf");
  fs::create_symlink(elsewhere + "/gone.vcf", people + "/gone.vcf");
  fs::create_symlink(people + "/loop.vcf", people + "/loop.vcf");

  std::vector<std::string> found = Nicknames(ReadWithoutHanging(fifo));
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"Linked", "Linked", "Typed"}));
}

TEST_F(PeopleFolderTest, ACardFileLargerThanTheBoundIsSkippedWhole) {
  // A line of 77 bytes: 5 for "NOTE:", 70 of text and 2 for the line end. The 11 in the loop below
  // is the length of "END:VCARD\r\n", kept free so that the card can still be closed within the
  // bound.
  const std::string filler = "NOTE:" + std::string(70, 'x') + "\r\n";
  std::string content = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Big\r\nEMAIL:big@example.org\r\n";
  while (content.size() + filler.size() + 11 <= PeopleFolder::kMaxCardFileBytes) content += filler;
  content += "END:VCARD\r\n";
  // The loop stops with less than one filler line to spare, so at most 76 newlines bring the file
  // to the exact bound. They follow the end of the card and leave it whole.
  content += std::string(PeopleFolder::kMaxCardFileBytes - content.size(), '\n');
  ASSERT_EQ(content.size(), PeopleFolder::kMaxCardFileBytes);
  WriteFile(people + "/big.vcf", content);
  EXPECT_EQ(Nicknames(PeopleFolder::Read()), std::vector<std::string>{"Big"}) << "exactly at the bound";
  // The extra byte lies after a complete card, so a reader that merely cut the file at the bound
  // would still find "Big". An empty result shows that the file was refused as a whole.
  WriteFile(people + "/big.vcf", content + "\n");
  EXPECT_TRUE(PeopleFolder::Read().empty()) << "one byte more";
}

// The address "<i>@<domain>", `i` in six digits.
std::string Numbered(size_t i, const std::string& domain) {
  std::string number = std::to_string(i);
  return std::string(6 - std::min<size_t>(6, number.size()), '0') + number + "@" + domain;
}

// A card of `count` addresses Numbered(0 to count - 1, domain).
std::string CardOfMany(const std::string& name, size_t count, const std::string& domain) {
  std::string card = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:" + name + "\r\n";
  for (size_t i = 0; i < count; i++) card += "EMAIL:" + Numbered(i, domain) + "\r\n";
  return card + "END:VCARD\r\n";
}

// What the whole folder may give is bounded, in people and in bytes of
// labels and addresses, across files and inside one card; the first
// people that fit come in folder order, and the rest are counted.
TEST_F(PeopleFolderTest, TheFolderGivesPeopleUpToItsBoundsAndCountsTheRest) {
  const size_t most = PeopleList::kMaxPeople;
  // 255 bytes of name and 255 of address, so labels "name <address>" cut
  // at 255 bytes: the text bound comes first.
  const std::string longName(255, 'n');
  // Six digits and the '@' take 7 bytes, so 248 bytes of domain make an address of exactly 255.
  const std::string longDomain = std::string(255 - 7, 'd');
  // Each person costs 510 bytes, 255 of label and 255 of address. The division rounds down because
  // a person who would fit in part is left out and counted.
  const size_t longFit = PeopleList::kMaxTextBytes / (255 + 255);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // name, content
    bool personFile;
    size_t kept, leftOut;
  };
  // In the third case either Ann or the last person of the card is left out, depending on which
  // file is listed first. The counts are the same both ways.
  const Case cases[] = {
      {"a card exactly at the bound", {{"a.vcf", CardOfMany("Many", most, "example.org")}}, false, most, 0},
      {"a card past the bound", {{"a.vcf", CardOfMany("Many", most + 7, "example.org")}}, false, most, 7},
      {"a person file beside a full card",
       {{"a.vcf", CardOfMany("Many", most, "example.org")}},
       true,
       most,
       1},
      {"long texts in two files",
       {{"a.vcf", CardOfMany(longName, 10000, longDomain)},
        {"b.vcf", CardOfMany(longName, 10000, longDomain)}},
       false,
       longFit,
       20000 - longFit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the files of the case before. The folder comes back with the first WriteFile.
    fs::remove_all(people);
    for (const auto& [name, content] : c.files) WriteFile(people + "/" + name, content);
    if (c.personFile) MakePerson("Ann", "Ann", "ann@example.org");
    size_t leftOut = 0;
    // The first two arguments are the defaults spelled out, and the null means that no stop flag
    // is given; they are needed here to reach the counter at the end.
    const std::vector<Person> found =
        PeopleFolder::Read(PeopleFolder::kDefaultPath, PeopleFolder::DefaultReaders(), nullptr, &leftOut);
    EXPECT_EQ(found.size(), c.kept);
    EXPECT_EQ(leftOut, c.leftOut);
    // The first and last addresses are known just where one card file fills the folder alone. With
    // a second source they would depend on the listing order.
    if (c.files.size() == 1 && !c.personFile) {
      ASSERT_FALSE(found.empty());
      EXPECT_EQ(found.front().email, Numbered(0, "example.org").c_str());
      EXPECT_EQ(found.back().email, Numbered(c.kept - 1, "example.org").c_str()) << "in card order";
    }
  }
}

TEST_F(PeopleFolderTest, AMissingOrEmptyFolderOrAFileInItsPlaceGivesNobody) {
  EXPECT_TRUE(PeopleFolder::Read().empty()) << "empty folder";
  // Works because nothing has been put in the folder yet: fs::remove does not delete a directory
  // with entries.
  fs::remove(people);
  EXPECT_TRUE(PeopleFolder::Read().empty()) << "no folder";
  // Puts a regular file at the folder's own path. The scan must cope with a path that exists but
  // cannot be listed.
  std::ofstream(people) << "";
  ASSERT_TRUE(SetUserAttr(people, "mime_type", kPersonType));
  EXPECT_TRUE(PeopleFolder::Read().empty()) << "a person file where the folder should be";
}

// A FIFO would block an open for reading until a writer comes; a socket
// cannot be opened; a dangling link leads nowhere. None of them may stop
// the scan or make it wait, and the person files around them still count.
TEST_F(PeopleFolderTest, FifosSocketsAndDanglingLinksAreSkippedWithoutBlocking) {
  MakePerson("Ann", "Ann", "ann@example.org");
  const std::string fifo = people + "/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  fs::create_symlink(people + "/gone", people + "/dangling");
  const std::string socketPath = people + "/socket";
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  // Zeroed because the copy below writes no terminating NUL. The strict comparison before it makes
  // sure that at least one zero byte remains after the path.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
  socketPath.copy(address.sun_path, socketPath.size());
  // Binding is what creates the socket's entry in the folder; no listen is needed for that.
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  MakePerson("Bob", "Bob", "bob@example.org");

  std::vector<std::string> found = Nicknames(ReadWithoutHanging(fifo));
  // Sorted because the listing order of Ann and Bob is not fixed.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"Ann", "Bob"}));
  close(listener);
}

// A person file that its reader may not open is skipped. Root opens any
// file, so the scan runs in a child process as an unprivileged user.
TEST_F(PeopleFolderTest, AFileThatCannotBeOpenedIsSkipped) {
  MakePerson("Ann", "Ann", "ann@example.org");
  const std::string locked = MakePerson("Locked", "Locked", "locked@example.org");
  MakePerson("Bob", "Bob", "bob@example.org");
  // Sets the modes outright, so that the umask of the test run cannot lock the readable files as
  // well.
  for (const char* file : {"/Ann", "/Bob"}) chmod((people + file).c_str(), 0644);
  chmod(locked.c_str(), 0);
  // The other user must reach the folder and list it.
  chmod(home.Home().c_str(), 0711);
  chmod(people.c_str(), 0755);

  int report[2];
  // The child has its own copy of memory after the fork, so the labels it reads have to come back
  // through a pipe.
  ASSERT_EQ(pipe(report), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(report[0]);
    constexpr uid_t kNobody = 65534;
    // Groups go first and the user last, since a process that has given up root may no longer
    // change its groups. When the tests do not run as root this is skipped: mode 0 already shuts
    // out the file's owner.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
      _exit(2);
    std::string labels;
    for (const Person& person : PeopleFolder::Read()) labels += std::string(person.nickname.String()) + "\n";
    // _exit leaves without running destructors or exit handlers, so the child does not tear down
    // fixtures that belong to the parent. Code 3 stands for a failed or short write, and 2 above
    // for privileges that could not be dropped.
    _exit(write(report[1], labels.data(), labels.size()) == ssize_t(labels.size()) ? 0 : 3);
  }
  // The parent's copy of the write end must be closed, or the loop below would not see the end of
  // the data after the child has gone.
  close(report[1]);
  std::string labels;
  char buffer[256];
  // The pipe is drained before the wait, so a child with more output than the pipe holds cannot
  // block while the parent waits for it.
  for (ssize_t n; (n = read(report[0], buffer, sizeof(buffer))) > 0;) labels.append(buffer, size_t(n));
  close(report[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  EXPECT_TRUE(labels == "Ann\nBob\n" || labels == "Bob\nAnn\n") << labels;
}

}  // namespace

namespace {

// The folder read with readers of the test's own beside the person-file
// reader, which is how a reader for another kind of file plugs in.
class PeopleFolderReadersTest : public PeopleFolderTest {
 protected:
  // Puts `extra` after the person-file reader and passes the folder's path explicitly. `stop` may
  // be null for a read that runs to its end.
  std::vector<std::string> ReadNicknames(const PeopleFolder::FileReader& extra,
                                         const std::atomic<bool>* stop = nullptr) const {
    return Nicknames(PeopleFolder::Read(people.c_str(), {&PeopleFolder::ReadPeopleFile, extra}, stop));
  }
};

TEST_F(PeopleFolderReadersTest, AReaderMayTurnOneFileIntoSeveralPeopleInFolderOrder) {
  MakePerson("Ann", "Ann", "ann@example.org");
  std::ofstream(people + "/pair.two") << "";
  std::vector<std::string> expected;
  for (const std::string& name : ListingOrder(people)) {
    if (name == "Ann") expected.push_back("Ann");
    if (name == "pair.two") expected.insert(expected.end(), {"First of pair", "Second of pair"});
  }
  // The reader is handed other files too, so it picks its own by name. Both people it adds must
  // stay together at the place of "pair.two" in the listing.
  const auto pairs = [](BFile&, const char* name, PeopleList* found) {
    if (std::string(name) != "pair.two") return;
    found->Add({"First of pair", "first@example.org"});
    found->Add({"Second of pair", "second@example.org"});
  };
  EXPECT_EQ(ReadNicknames(pairs), expected);
}

TEST_F(PeopleFolderReadersTest, AFolderChangedWhileItIsReadIsReadAgain) {
  MakePerson("Ann", "Ann", "ann@example.org");
  MakePerson("Bob", "Bob", "bob@example.org");
  bool added = false;
  // Another program adds a person while the first file is being read.
  const auto adding = [&](BFile&, const char*, PeopleList*) {
    // The folder changes just once, so a repeated read finds it settled and can end.
    if (added) return;
    added = true;
    MakePerson("Late", "Late", "late@example.org");
  };
  std::vector<std::string> found = ReadNicknames(adding);
  std::sort(found.begin(), found.end());
  // Besides Late being there, the exact list shows that Ann and Bob are not doubled: what an
  // abandoned pass had found is not kept.
  EXPECT_EQ(found, (std::vector<std::string>{"Ann", "Bob", "Late"}));
}

TEST_F(PeopleFolderReadersTest, AReadAskedToStopEndsAtTheNextEntry) {
  for (const char* name : {"Ann", "Bob", "Cleo", "Dan"})
    MakePerson(name, name, std::string(name) + "@example.org");
  std::atomic<bool> stop{false};
  int files = 0;
  const auto stopping = [&](BFile&, const char*, PeopleList*) {
    files++;
    stop = true;
  };
  // The person-file reader comes before this one in the list and may already have added the first
  // file's person when the flag is set. The count of calls below shows that no second file was
  // reached.
  EXPECT_LE(ReadNicknames(stopping, &stop).size(), 1u);
  EXPECT_EQ(files, 1);
}

}  // namespace
