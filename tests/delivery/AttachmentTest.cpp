// SPDX-License-Identifier: MIT
// Mails with attached files, sent by the delivery job to Debian's aiosmtpd
// and read back as a receiver reads them: Python's email package with its
// default policy (tests/support/check_attachments.py).
#include "delivery/Attachment.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "delivery/DeliveryJob.h"
#include "delivery/Encodings.h"
#include "delivery/Outbox.h"
#include "delivery/OutgoingMail.h"
#include "platform/storage/BFile.h"
#include "tests/support/CheckedAttachments.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RealSmtpServer.h"
#include "tests/support/TempHome.h"

namespace {

const MessageStamp kStamp(1797925364, 3600, "20261222084244.0123456789abcdef");

class QuietListener : public DeliveryListener {
 public:
  void Progress(const DeliveryEvent&) override {}
};

// Every byte value, many times, and a length that is no multiple of a
// base64 group or line.
std::string Binary(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; i++) bytes[i] = char((i * 7 + i / 256) & 255);
  return bytes;
}

// The text as Python gives it back: CR LF line ends.
std::string AsStored(std::string text) {
  for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.replace(at, 1, "\r\n");
  return text;
}

// Puts the mail into the outbox as the form's send does: its files read
// and encoded into the outbox's file as it is written. B_OK or the put's
// error.
status_t Queue(const OutgoingMail& mail, uint16 port, std::string* name) {
  const OutboxMail envelope{"127.0.0.1", port, mail.Sender(), mail.Recipients(), "", ""};
  std::string failure;
  Outbox::Held held;
  const status_t status = Outbox().Put(
      envelope, [&](const Maildir::Sink& put) { return mail.Write(kStamp, put, &failure); }, &held);
  EXPECT_EQ(failure, "");
  *name = held.Name();
  return status;
}

// Takes the mail `name` from the outbox and sends it, its body read from
// the outbox's file as it goes.
bool SendQueued(const std::string& name, uint16 port) {
  Outbox::Held held;
  OutboxMail stored;
  BFile body;
  if (Outbox().Take(name, &held, &stored) != B_OK || stored.OpenBody(&body) != B_OK) return false;
  const DeliveryJob::Message job = stored.JobMessage(&body);
  QuietListener listener;
  return DeliveryJob("127.0.0.1", port, job).Run(listener).Sent();
}

// Queues the mail and sends it, as the form's send does.
bool SendStored(const OutgoingMail& mail, uint16 port) {
  std::string name;
  return Queue(mail, port, &name) == B_OK && SendQueued(name, port);
}

}  // namespace

TEST(Attachments, ArriveWholeBesideTheTextAsTyped) {
  TempHome home;
  home.WriteFile("files/notes.txt", "plain\nlines\n");
  home.WriteFile("files/photo.jpg", Binary(100000));
  home.WriteFile("files/empty.bin", "");
  home.WriteFile("files/R\xC3\xA9sum\xC3\xA9 \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.pdf",
                 Binary(57 * 1024));
  home.WriteFile("files/a \"quoted\" name;x=y.dat", Binary(58));
  std::string longName;
  for (int i = 0; i < 40; i++) longName += "\xC3\xA9";
  longName += ".txt";
  home.WriteFile("files/" + longName, "long\n");
  const std::string files = home.Home() + "/files/";
  struct Case {
    const char* text;
    int32 encoding;
    std::vector<std::pair<std::string, std::string>> attached;  // name, type
    std::vector<std::string> expected;                          // the attachments' lines
  };
  const std::string nonAscii = "R\xC3\xA9sum\xC3\xA9 \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.pdf";
  const Case cases[] = {
      {"Hello,\nthe notes.",
       kNoConversionIndex,
       {{"notes.txt", "text/plain"}},
       {ArrivedLine("notes.txt", "text/plain")}},
      {"Caf\xC3\xA9, see below.\n",
       0,
       {{"photo.jpg", "image/jpeg"}, {"empty.bin", ""}, {nonAscii, "application/pdf"}},
       {ArrivedLine("photo.jpg", "image/jpeg"), ArrivedLine("empty.bin", "application/octet-stream"),
        ArrivedLine(nonAscii, "application/pdf")}},
      {"",
       kNoConversionIndex,
       {{"a \"quoted\" name;x=y.dat", "not a type"}, {longName, "text/plain"}},
       {ArrivedLine("a \"quoted\" name;x=y.dat", "application/octet-stream"),
        ArrivedLine(longName, "text/plain")}},
      {"--=_20261222084244.0123456789abcdef\nlooks like the boundary",
       kNoConversionIndex,
       {{"notes.txt", "text/plain"}},
       {ArrivedLine("notes.txt", "text/plain")}},
  };
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0);
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    OutgoingMail mail("me@example.org", "you@example.net", "Files", c.text, c.encoding);
    std::vector<Attachment> attached;
    std::vector<std::string> originals;
    for (const auto& [name, type] : c.attached) {
      attached.emplace_back(files + name, type);
      originals.push_back(files + name);
    }
    mail.Attach(attached);
    EXPECT_EQ(mail.UnreadableAttachment(), "");
    std::string message, failure;
    ASSERT_TRUE(mail.Stored(kStamp, &message, &failure)) << failure;
    for (size_t at = 0, end; at < message.size(); at = end + 2) {
      end = message.find("\r\n", at);
      ASSERT_NE(end, std::string::npos);
      EXPECT_LE(end - at, 78u) << message.substr(at, end - at);
    }
    ASSERT_TRUE(SendStored(mail, server.Port()));
    const RealSmtpServer::Message arrived = server.WaitForMessage(index);
    ASSERT_TRUE(arrived.found);
    EXPECT_EQ(arrived.data, message);
    std::vector<std::string> expected = {"type multipart/mixed"};
    expected.push_back("text " + HexOf(AsStored(c.text)));
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(CheckedAttachments(server.Folder() + "/" + std::to_string(index) + ".eml", originals),
              expected);
    index++;
  }
}

// With nothing attached the message is the single text part it always was.
TEST(Attachments, NoneLeavesTheSingleTextPart) {
  OutgoingMail mail("me@example.org", "you@example.net", "Hi", "Hi!\n", kNoConversionIndex);
  mail.Attach({});
  std::string message, failure;
  ASSERT_TRUE(mail.Stored(kStamp, &message, &failure));
  EXPECT_EQ(message, mail.Header(kStamp) + "Hi!\r\n");
  EXPECT_NE(message.find("Content-Type: text/plain; charset=UTF-8\r\n"), std::string::npos);
}

// A file gone, unreadable or a folder stops the mail before it is made,
// in words that name the file.
TEST(Attachments, AnUnreadableFileIsNamedAndNothingIsMade) {
  TempHome home;
  home.WriteFile("here.txt", "here");
  home.WriteFile("locked.txt", "secret");
  home.WriteFile("folder/inside", "x");
  std::filesystem::permissions(home.Home() + "/locked.txt", std::filesystem::perms::none);
  const bool root = geteuid() == 0;  // root reads a file of mode 000
  struct Case {
    const char* name;
    std::string words;
  };
  const Case cases[] = {
      {"gone.pdf", "gone.pdf: entry not found"},
      {"folder", "folder: is a directory"},
      {"locked.txt", root ? "" : "locked.txt: permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutgoingMail mail("me@example.org", "you@example.net", "Hi", "text", kNoConversionIndex);
    mail.Attach(
        {Attachment(home.Home() + "/here.txt", "text/plain"), Attachment(home.Home() + "/" + c.name, "")});
    EXPECT_EQ(mail.UnreadableAttachment(), c.words);
    std::string message = "untouched", failure;
    EXPECT_EQ(mail.Stored(kStamp, &message, &failure), c.words.empty());
    EXPECT_EQ(failure, c.words);
    if (!c.words.empty()) {
      EXPECT_EQ(message, "untouched");
    }
  }
}

// The bound checked before the files are read is the size of what
// reading them adds.
TEST(Attachments, PartOctetsAreWhatThePartsTake) {
  TempHome home;
  const size_t sizes[] = {0, 1, 2, 3, 56, 57, 58, 57 * 1024, 57 * 1024 + 1, 300001};
  for (const size_t size : sizes) {
    SCOPED_TRACE(size);
    home.WriteFile("f\xC3\xA9.bin", Binary(size));
    const Attachment file(home.Home() + "/f\xC3\xA9.bin", "application/x-test");
    std::string part, failure;
    const auto append = [&part](std::string_view bytes) {
      part += bytes;
      return B_OK;
    };
    ASSERT_EQ(file.WritePart(append, &failure), B_OK) << failure;
    EXPECT_EQ(file.PartOctets(), part.size());
  }
  EXPECT_EQ(Attachment(home.Home() + "/gone", "").PartOctets(), 0u);
}

// A file of 20 MiB (aiosmtpd takes messages of at most 32 MiB, its
// base64 about 27) is read and encoded into the outbox's file, sent from
// there, and arrives byte for byte: the message the server stored is the
// one the outbox holds, and the receiver's attachment is the file.
TEST(Attachments, ALargeFileGoesFromTheOutboxFileByteForByte) {
  TempHome home;
  home.WriteFile("files/large.bin", Binary(20 * 1024 * 1024 + 11));
  const std::string file = home.Home() + "/files/large.bin";
  OutgoingMail mail("me@example.org", "you@example.net", "Large", "See the file.\n", kNoConversionIndex);
  mail.Attach({Attachment(file, "application/octet-stream")});
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0);
  std::string name;
  ASSERT_EQ(Queue(mail, server.Port(), &name), B_OK);
  OutboxMail queued;
  ASSERT_EQ(Outbox::Decode(home.ReadFile(".local/state/velmo/outbox/new/" + name), &queued), B_OK);
  std::string whole, failure;
  ASSERT_TRUE(mail.Stored(kStamp, &whole, &failure)) << failure;
  EXPECT_TRUE(queued.message == whole) << queued.message.size() << " bytes queued of " << whole.size();

  ASSERT_TRUE(SendQueued(name, server.Port()));
  const RealSmtpServer::Message arrived = server.WaitForMessage(0);
  ASSERT_TRUE(arrived.found);
  EXPECT_TRUE(arrived.data == whole) << arrived.data.size() << " bytes arrived of " << whole.size();
  const std::vector<std::string> expected = {"type multipart/mixed",
                                             "text " + HexOf(AsStored("See the file.\n")),
                                             ArrivedLine("large.bin", "application/octet-stream")};
  EXPECT_EQ(CheckedAttachments(server.Folder() + "/0.eml", {file}), expected);
}

// A file removed after its mail was queued: the outbox's file holds its
// encoding already, so the mail goes as it was queued, the file whole.
TEST(Attachments, AFileGoneAfterQueueingGoesAsItWasQueued) {
  TempHome home;
  home.WriteFile("files/gone.pdf", Binary(300001));
  home.WriteFile("kept/gone.pdf", Binary(300001));  // the checker's copy
  OutgoingMail mail("me@example.org", "you@example.net", "Gone", "The file.", kNoConversionIndex);
  mail.Attach({Attachment(home.Home() + "/files/gone.pdf", "application/pdf")});
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0);
  std::string name;
  ASSERT_EQ(Queue(mail, server.Port(), &name), B_OK);
  std::filesystem::remove(home.Home() + "/files/gone.pdf");
  EXPECT_EQ(mail.UnreadableAttachment(), "gone.pdf: entry not found");

  ASSERT_TRUE(SendQueued(name, server.Port()));
  ASSERT_TRUE(server.WaitForMessage(0).found);
  const std::vector<std::string> expected = {"type multipart/mixed", "text " + HexOf("The file."),
                                             ArrivedLine("gone.pdf", "application/pdf")};
  EXPECT_EQ(CheckedAttachments(server.Folder() + "/0.eml", {home.Home() + "/kept/gone.pdf"}), expected);
}
