// SPDX-License-Identifier: MIT
// The outbox on real folders of a temporary home: a mail written whole with
// its envelope, read back as it was, locked while a process holds it,
// removed for good; files that are no mail of ours left alone; debris of
// cut writes cleared; folders that are not the user's own refused; and a
// stored message that, sent again, makes the very same DATA.
#include "delivery/Outbox.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "delivery/Base64.h"
#include "delivery/DataStream.h"
#include "platform/storage/BFile.h"
#include "platform/storage/BoundedRead.h"
#include "tests/support/TempHome.h"
#include "tests/support/UserXattrs.h"

namespace fs = std::filesystem;

namespace {

// A folder that does not exist gives an empty list, the same as an empty folder. The directory is
// read in no defined order, so the tests compare the result with at most one name.
std::vector<std::string> Files(const std::string& folder) {
  std::vector<std::string> names;
  if (!fs::is_directory(folder)) return names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

// lstat does not follow a link, so a link put in the place of a folder would show its own mode.
// The mask keeps the setuid, setgid and sticky bits along with the permissions, so an expected
// 0700 also fails when one of those is set.
mode_t Mode(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

OutboxMail Sample() {
  OutboxMail mail;
  mail.host = "smtp.example.org";
  mail.port = 2525;
  mail.sender = "me@example.org";
  mail.recipients = {"you@example.net", "\"odd one\"@example.net"};
  // The length is given because the text holds a zero byte, at which a plain C string would end: 5
  // + 1 + 5 + 1 = 12 bytes. Together with the 0xFF at the end it shows that a draft is kept as raw
  // bytes.
  mail.draft = std::string("draft\0bytes\xff", 12);
  mail.message = "Date: Tue, 22 Dec 2026 08:42:44 +0100\r\nMessage-ID: <1@example.org>\r\n\r\nHi!\r\n";
  return mail;
}

// A mail read back (`got`) holds the header block; its body is read from
// its file.
void ExpectSame(const OutboxMail& got, const OutboxMail& want) {
  EXPECT_EQ(got.host, want.host);
  EXPECT_EQ(got.port, want.port);
  EXPECT_EQ(got.sender, want.sender);
  EXPECT_EQ(got.recipients, want.recipients);
  EXPECT_EQ(got.draft, want.draft);
  // The 4 takes in the line end of the last field and the blank line, so the blank line belongs to
  // the header block and the body starts right after it. The message in `want` must hold a blank
  // line for this to work.
  const size_t headerEnd = want.message.find("\r\n\r\n") + 4;
  EXPECT_EQ(got.message, want.message.substr(0, headerEnd));
  BFile body;
  // An ASSERT in a helper leaves only the helper, so the calling test goes on after a failure
  // here.
  ASSERT_EQ(got.OpenBody(&body), B_OK);
  std::string rest;
  ASSERT_EQ(read_file_bounded(&body, 1 << 20, &rest), B_OK);
  EXPECT_EQ(rest, want.message.substr(headerEnd));
  EXPECT_EQ(got.bodySize, rest.size());
}

// Each test gets its own fixture object and so a new temporary home. `home` must stay declared
// before `root`, because members are initialised in that order and `root` is built from it.
class OutboxTest : public ::testing::Test {
 protected:
  TempHome home;
  const std::string root = home.Home() + "/.local/state/velmo/outbox";
};

TEST_F(OutboxTest, AMailIsWrittenWholeReadBackAndRemovedForGood) {
  const Outbox outbox;
  EXPECT_EQ(outbox.Folder(), root);
  const OutboxMail mail = Sample();
  Outbox::Held held;
  ASSERT_EQ(outbox.Put(mail, &held), B_OK);
  ASSERT_FALSE(held.IsEmpty());
  EXPECT_EQ(Files(root + "/new"), std::vector<std::string>{held.Name()});
  EXPECT_TRUE(Files(root + "/tmp").empty());
  EXPECT_EQ(Mode(root + "/new/" + held.Name()), 0600u);
  // "/.." is the folder above the outbox and "" the outbox itself, so the mode is checked from
  // there down to the three subfolders.
  for (const char* folder : {"/..", "", "/tmp", "/new", "/cur"})
    EXPECT_EQ(Mode(root + folder), 0700u) << folder;
  // The envelope in lines of our own, then the message as it was.
  EXPECT_EQ(home.ReadFile(".local/state/velmo/outbox/new/" + held.Name()),
            "X-Velmo-Server: 2525 smtp.example.org\r\n"
            "X-Velmo-Sender: me@example.org\r\n"
            "X-Velmo-Recipient: you@example.net\r\n"
            "X-Velmo-Recipient: \"odd one\"@example.net\r\n"
            "X-Velmo-Draft: " +
                Base64(mail.draft) + "\r\n" + mail.message);
  EXPECT_EQ(outbox.Names(), std::vector<std::string>{held.Name()});

  // The name is copied first because Remove empties `held`, and the name is needed below to show
  // that the mail can no longer be taken.
  const std::string name = held.Name();
  ASSERT_EQ(outbox.Remove(&held), B_OK);
  EXPECT_TRUE(held.IsEmpty());
  EXPECT_TRUE(Files(root + "/new").empty());
  Outbox::Held again;
  OutboxMail read;
  EXPECT_EQ(outbox.Take(name, &again, &read), B_ENTRY_NOT_FOUND);
  EXPECT_TRUE(again.IsEmpty());
}

// The mails come back oldest first; a failure noted on one is the file's
// attribute for the Outbox window, and leaves its time queued (the file's
// modification time) as it was.
TEST_F(OutboxTest, MailsComeOldestFirstAndCarryTheirLastFailure) {
  // The failure words are kept in a user extended attribute, which not every file system stores.
  // Without that support the checks below would say nothing about Outbox, so the test stops here.
  ASSERT_TRUE(FolderKeepsUserXattrs(home.Home()));
  const Outbox outbox;
  std::vector<std::string> put;
  // The five mails are written one right after another, and Names must still give them in this
  // order, so the order has to hold for mails queued within a very short time. Each `held` ends
  // with its turn of the loop, which leaves put[2] free to be taken below.
  for (int i = 0; i < 5; i++) {
    Outbox::Held held;
    ASSERT_EQ(outbox.Put(Sample(), &held), B_OK);
    put.push_back(held.Name());
  }
  EXPECT_EQ(outbox.Names(), put);

  Outbox::Held held;
  OutboxMail mail;
  ASSERT_EQ(outbox.Take(put[2], &held, &mail), B_OK);
  const std::string path = root + "/new/" + put[2];
  const fs::file_time_type queued = fs::last_write_time(path);
  // The attribute is read after each note, so the second text must replace the first and not be
  // added to it.
  for (const char* words : {"Connection to host failed", "Message error from server: 421 4.3.2 busy"}) {
    ASSERT_EQ(outbox.NoteFailure(held, words), B_OK);
    EXPECT_EQ(UserXattr(path, "user.velmo.failure"), words);
  }
  EXPECT_EQ(fs::last_write_time(path), queued);
  held.LetGo();
  EXPECT_TRUE(held.IsEmpty());
  EXPECT_EQ(outbox.Names(), put) << "a mail let go stays";
  // After LetGo the handle holds no mail, so there is no file to note the failure on and the call
  // is refused.
  EXPECT_EQ(outbox.NoteFailure(held, "no mail held"), B_BAD_VALUE);
}

TEST_F(OutboxTest, AHeldMailIsBusyForOthersUntilItsHolderLetsGo) {
  const Outbox outbox;
  const OutboxMail mail = Sample();
  std::string name;
  {
    // The inner block ends the writer's life while the mail stays in the outbox, which is how a
    // mail is left over for the next taker.
    Outbox::Held writer;
    ASSERT_EQ(outbox.Put(mail, &writer), B_OK);
    name = writer.Name();
    Outbox::Held other;
    OutboxMail read;
    // Both handles belong to this one process, so a second holder is kept out even without a
    // second process. The refused Take leaves its handle empty.
    EXPECT_EQ(outbox.Take(name, &other, &read), B_WOULD_BLOCK);
    EXPECT_TRUE(other.IsEmpty());
  }
  // The writer is gone (a kill lets go the same way): the mail is left over.
  Outbox::Held taker;
  OutboxMail read;
  ASSERT_EQ(outbox.Take(name, &taker, &read), B_OK);
  ExpectSame(read, mail);
  Outbox::Held other;
  EXPECT_EQ(outbox.Take(name, &other, &read), B_WOULD_BLOCK);
}

TEST_F(OutboxTest, FilesThatAreNoMailOfOursAreLeftWhereTheyAre) {
  const std::string good = Outbox::Encode(Sample());
  const std::string message = Sample().message;
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The rows cover missing, repeated, unknown and unreadable envelope lines. 65536 is one above
  // the highest TCP port. The last row keeps 30 bytes, which ends inside the host of the first
  // line: "X-Velmo-Server: 2525 smtp.exam".
  const Case cases[] = {
      {"empty", ""},
      {"a plain message", message},
      {"no server", good.substr(good.find("X-Velmo-Sender"))},
      {"a port of 0",
       "X-Velmo-Server: 0 h\r\nX-Velmo-Sender: a@b\r\nX-Velmo-Recipient: c@d\r\nX-Velmo-Draft: \r\n" +
           message},
      {"a port too large",
       "X-Velmo-Server: 65536 h\r\nX-Velmo-Sender: a@b\r\nX-Velmo-Recipient: c@d\r\nX-Velmo-Draft: \r\n" +
           message},
      {"no host",
       "X-Velmo-Server: 25 \r\nX-Velmo-Sender: a@b\r\nX-Velmo-Recipient: c@d\r\nX-Velmo-Draft: \r\n" +
           message},
      {"no recipient", "X-Velmo-Server: 25 h\r\nX-Velmo-Sender: a@b\r\nX-Velmo-Draft: \r\n" + message},
      {"two servers", "X-Velmo-Server: 25 h\r\n" + good},
      {"a draft that is no base64",
       "X-Velmo-Server: 25 h\r\nX-Velmo-Sender: a@b\r\nX-Velmo-Recipient: c@d\r\nX-Velmo-Draft: a*==\r\n" +
           message},
      {"an envelope line unknown", "X-Velmo-Queue: 1\r\n" + good},
      {"no message", good.substr(0, good.find("Date:"))},
      {"cut in the envelope", good.substr(0, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OutboxMail read = Sample();
    // The mark shows that a failed Decode leaves the caller's host as it was, so nothing half read
    // gets there.
    read.host = "unchanged";
    EXPECT_EQ(Outbox::Decode(c.bytes, &read), B_BAD_DATA);
    EXPECT_EQ(read.host, "unchanged");
  }
  // And one on disk: Take refuses it and leaves it.
  const Outbox outbox;
  Outbox::Held held;
  ASSERT_EQ(outbox.Put(Sample(), &held), B_OK);
  home.WriteFile(".local/state/velmo/outbox/new/stray", message);
  Outbox::Held taken;
  OutboxMail read;
  EXPECT_EQ(outbox.Take("stray", &taken, &read), B_BAD_DATA);
  EXPECT_TRUE(taken.IsEmpty());
  EXPECT_EQ(home.ReadFile(".local/state/velmo/outbox/new/stray"), message);
  // This path leads to the same stray file, yet the answer is B_BAD_VALUE and not B_BAD_DATA: the
  // name itself is refused, whatever the file holds. A name must be a plain file name within the
  // folder.
  EXPECT_EQ(outbox.Take("../new/stray", &taken, &read), B_BAD_VALUE);
  // A header that does not end within the bound of what is read into
  // memory is no mail of ours either, whatever follows it.
  std::string endless = good.substr(0, good.find("Date:"));
  while (endless.size() <= Outbox::kMaxHeadBytes) endless += "X-Long: " + std::string(70, 'x') + "\r\n";
  // Each X-Long line is 8 + 70 + 2 = 80 bytes, and lines are added until the head is larger than
  // kMaxHeadBytes. The blank line that would end the header comes only after that, so both Take
  // and Look must give up.
  home.WriteFile(".local/state/velmo/outbox/new/endless", endless + "\r\nHi!\r\n");
  EXPECT_EQ(outbox.Take("endless", &taken, &read), B_BAD_DATA);
  EXPECT_EQ(outbox.Look("endless", &read), B_BAD_DATA);
  EXPECT_TRUE(taken.IsEmpty());
}

TEST_F(OutboxTest, AnEnvelopeValueWithALineEndIsRefusedAndNothingWritten) {
  const Outbox outbox;
  for (const char* bad : {"a@b\r\nX-Velmo-Recipient: evil@x", "a@b\n", "a\rb"}) {
    SCOPED_TRACE(bad);
    // The three turns put the bad value into the host, the sender and the second recipient. The
    // second is used so that a check of the first recipient alone would not pass.
    for (int field = 0; field < 3; field++) {
      OutboxMail mail = Sample();
      (field == 0 ? mail.host : field == 1 ? mail.sender : mail.recipients[1]) = bad;
      Outbox::Held held;
      EXPECT_EQ(outbox.Put(mail, &held), B_BAD_VALUE);
      EXPECT_TRUE(held.IsEmpty());
    }
  }
  EXPECT_TRUE(Files(root + "/new").empty());
}

TEST_F(OutboxTest, DebrisOfCutWritesIsClearedButAWriteAtWorkIsNot) {
  const Outbox outbox;
  Outbox::Held held;
  ASSERT_EQ(outbox.Put(Sample(), &held), B_OK);
  // No process holds a lock on this file, which marks it as left by a write that was cut short.
  home.WriteFile(".local/state/velmo/outbox/tmp/cut", "X-Velmo-Server: 25 h\r\n");
  const std::string working = root + "/tmp/working";
  const int fd = open(working.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  // The exclusive lock makes this file look like one that is still being written. ClearDebris must
  // tell the two apart by the lock, as both are plain files in tmp.
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  outbox.ClearDebris();
  EXPECT_EQ(Files(root + "/tmp"), std::vector<std::string>{"working"});
  EXPECT_EQ(Files(root + "/new"), std::vector<std::string>{held.Name()}) << "new is never touched";
  // Closing the only descriptor releases the lock, so the same file now counts as debris and the
  // second call removes it.
  close(fd);
  outbox.ClearDebris();
  EXPECT_TRUE(Files(root + "/tmp").empty());
}

TEST_F(OutboxTest, FoldersThatAreNotTheUsersOwnAreNeitherWrittenNorRead) {
  const Outbox outbox;
  std::string name;
  {
    Outbox::Held held;
    ASSERT_EQ(outbox.Put(Sample(), &held), B_OK);
    name = held.Name();
  }
  struct Case {
    const char* what;
    const char* folder;  // below the outbox's root
    bool link;           // a link to another folder in its place; else group-writable
  };
  const Case cases[] = {
      {"new is a link", "/new", true},
      {"tmp is a link", "/tmp", true},
      {"new may be written by the group", "/new", false},
      {"the outbox may be written by others", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = root + c.folder;
    const std::string aside = home.Home() + "/aside";
    if (c.link) {
      // The folder is moved aside and linked back, so its content and mode are the same as before
      // and only the link can be the reason for the refusal.
      fs::rename(path, aside);
      fs::create_directory_symlink(aside, path);
    } else {
      // A subfolder is opened to the group (0770) and the outbox itself to others (0707), so each
      // kind of foreign write access is tried once.
      chmod(path.c_str(), c.folder[0] ? 0770 : 0707);
    }
    Outbox::Held put;
    EXPECT_NE(outbox.Put(Sample(), &put), B_OK);
    EXPECT_TRUE(put.IsEmpty());
    EXPECT_TRUE(outbox.Names().empty());
    OutboxMail read;
    // The mail lies in new, but it must be refused also when tmp is the folder at fault: one bad
    // folder closes the whole outbox for reading and writing.
    EXPECT_NE(outbox.Take(name, &put, &read), B_OK);
    if (c.link) {
      // Removing the path deletes only the link and not the folder it leads to, which then goes
      // back to its place.
      fs::remove(path);
      fs::rename(aside, path);
    } else {
      chmod(path.c_str(), 0700);
    }
    // With the folder restored, the mail is there again and is the only one, so the refused Put
    // left nothing behind. The next row starts from this same state.
    EXPECT_EQ(outbox.Names(), std::vector<std::string>{name});
  }
}

// The wire bytes of DataStream over a message as the job takes it.
std::string Wire(const DeliveryJob::Message& message) {
  DataStream stream(message.header, message.body, message.quotedPrintable);
  std::string wire;
  // An empty piece marks the end of the stream.
  for (std::string_view piece = stream.Next(); !piece.empty(); piece = stream.Next()) wire += piece;
  return wire;
}

TEST(OutboxMailTest, AStoredMessageSentAgainMakesTheVeryDataOfTheFirstSend) {
  const std::string header = "Subject: x\r\n\r\n";
  const std::string latin(2000, '\xe9');
  struct Case {
    const char* what;
    std::string body;
  };
  const Case cases[] = {
      {"lines ended", "Hi!\nBye\n"},
      {"no last line end", "Hi!\r\nBye"},
      {"empty", ""},
      {"dots to stuff", ".\n..x\n.\r\n."},
      {"bare CRs", "a\rb\r"},
      {"eight bits", "caf\xc3\xa9\n.dot\n"},
      {"a long line", std::string(1200, 'a') + "\n." + latin},
      {"a blank at a line end", "a \nb\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The encoding is chosen from the body and then used for the first send, the stored form and
    // its size alike. The three must agree, or the comparison below would be between different
    // messages.
    const bool qp = DataStream::NeedsQuotedPrintable(c.body);
    DeliveryJob::Message first{"a@b", {"c@d"}, header, c.body, qp};
    OutboxMail mail;
    mail.sender = "a@b";
    mail.recipients = {"c@d"};
    mail.message = DataStream::Stored(header, c.body, qp);
    // Octets tells the size of the stored form from the same arguments and must match it to the
    // byte, also for bodies whose line ends or encoding change on the way.
    EXPECT_EQ(mail.message.size(), DataStream::Octets(header, c.body, qp));
    const DeliveryJob::Message again = mail.JobMessage();
    EXPECT_EQ(again.header, header);
    // The stored body already has its encoding applied. Were the flag set here, the second send
    // would encode it again and the wire bytes would differ.
    EXPECT_FALSE(again.quotedPrintable);
    EXPECT_EQ(again.sender, "a@b");
    EXPECT_EQ(again.recipients, std::vector<std::string>{"c@d"});
    EXPECT_EQ(Wire(again), Wire(first));
  }
}

TEST(Base64Test, DecodingUndoesEncodingAndRefusesOtherText) {
  // The lengths 0 to 4 cover each kind of padding: "f" gives Zg==, "fo" gives Zm8= and "foo" gives
  // Zm9v. The last value adds a zero byte and bytes above 0x7F.
  for (const std::string& bytes : {std::string(), std::string("f"), std::string("fo"), std::string("foo"),
                                   std::string("foob"), std::string("\0\xff\x10\x80", 4)}) {
    // The old content shows that decoding replaces the target, also when the result is empty.
    std::string decoded = "stale";
    EXPECT_TRUE(FromBase64(Base64(bytes), &decoded)) << Base64(bytes);
    EXPECT_EQ(decoded, bytes);
  }
  // Padding must be present, complete and at the very end, and other characters are refused. In
  // "Zm9v!A==" the first four characters alone would decode to "foo", yet the target must come
  // back empty and not hold that part.
  for (const char* bad : {"Zg=", "Zg", "Z===", "=Zg=", "Zg==Zg==", "Zm9v!A==", "Zm=v"}) {
    std::string decoded = "stale";
    EXPECT_FALSE(FromBase64(bad, &decoded)) << bad;
    EXPECT_EQ(decoded, "") << bad;
  }
}

}  // namespace
