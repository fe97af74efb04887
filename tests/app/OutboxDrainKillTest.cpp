// SPDX-License-Identifier: MIT
// No mail is lost to a kill -9 while the outbox is sent: a sender of the
// outbox (the same OutboxSender the program starts) is killed again and
// again at a random moment of its sends to a real server (aiosmtpd), each
// kill followed by a new start, as a user whose session ends mid-send
// starts velmo again. Once every kill is done a last start sends what is
// left. Then each mail has arrived, more than once only for kills between
// its final "." and the server's reply (the next start sends it again),
// the outbox is empty and no cut write is left in its tmp.
// VELMO_KILL_COUNT sets the number of kills.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "delivery/Encodings.h"
#include "delivery/Outbox.h"
#include "delivery/OutgoingMail.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RealSmtpServer.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProbe[] = OUTBOX_DRAIN_PROBE;
constexpr int kSuiteKills = 200;
constexpr int kBatch = 50;  // mails put into the outbox whenever it is empty
constexpr auto kBound = std::chrono::seconds(60);

int Kills() {
  const char* count = getenv("VELMO_KILL_COUNT");
  return count ? std::atoi(count) : kSuiteKills;
}

// Puts mail `index` into the outbox for the server at `port`; its Subject
// names it, so that the stored copies can be counted.
void Put(uint16 port, int index) {
  OutboxMail mail;
  mail.host = "127.0.0.1";
  mail.port = port;
  mail.sender = "me@example.org";
  mail.recipients = {"you@example.net"};
  const std::string id = std::to_string(index);
  mail.message = "From: me@example.org\r\nTo: you@example.net\r\nSubject: mail " + id + "\r\nMessage-ID: <" +
                 id + "@drain.example.org>\r\n\r\n";
  for (int line = 0; line < 40; line++) mail.message += std::string(70, 'x') + "\r\n";
  Outbox::Held held;
  ASSERT_EQ(Outbox().Put(mail, &held), B_OK);
}

// The messages the server stored, each with its Subject's number (-1
// for none).
std::vector<std::pair<int, std::string>> StoredMessages(const RealSmtpServer& server) {
  std::vector<std::pair<int, std::string>> messages;
  for (const fs::directory_entry& entry : fs::directory_iterator(server.Folder())) {
    if (entry.path().extension() != ".eml") continue;
    std::string bytes(entry.file_size(), '\0');
    FILE* file = fopen(entry.path().c_str(), "rb");
    if (file == nullptr) continue;
    bytes.resize(fread(bytes.data(), 1, bytes.size(), file));
    fclose(file);
    const size_t at = bytes.find("Subject: mail ");
    messages.emplace_back(at == std::string::npos ? -1 : std::atoi(bytes.c_str() + at + 14),
                          std::move(bytes));
  }
  return messages;
}

// How many copies of each mail (by its Subject's number) the server stored.
std::map<int, int> Copies(const RealSmtpServer& server) {
  std::map<int, int> copies;
  for (const auto& [index, bytes] : StoredMessages(server))
    if (index >= 0) copies[index]++;
  return copies;
}

size_t FilesIn(const std::string& folder) {
  if (!fs::is_directory(folder)) return 0;
  return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(OutboxDrain, KilledAtRandomMomentsNoMailIsLost) {
  TempHome home;
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0) << "no aiosmtpd";
  std::mt19937 random(20270101);
  // A send of one mail to the local server takes about a millisecond.
  std::uniform_int_distribution<int> delayUs(0, 20000);
  int put = 0;
  const int kills = Kills();
  for (int k = 0; k < kills; k++) {
    if (Outbox().Names().empty())
      for (int i = 0; i < kBatch; i++) Put(server.Port(), put++);
    ChildProcess probe({kProbe});
    ASSERT_EQ(probe.ReadLine(kBound), "sending") << "kill " << k;
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    const ChildProcess::Status status = probe.Stop(SIGKILL, kBound);
    ASSERT_TRUE(status.has_value()) << "kill " << k;
  }
  ChildProcess last({kProbe});
  EXPECT_TRUE(ChildProcess::ExitedCleanly(last.Wait(kBound))) << "the last start left mails";

  const std::map<int, int> copies = Copies(server);
  int extra = 0;
  for (int i = 0; i < put; i++) {
    const auto found = copies.find(i);
    ASSERT_NE(found, copies.end()) << "mail " << i << " of " << put << " was lost";
    extra += found->second - 1;
  }
  EXPECT_EQ(copies.size(), size_t(put)) << "a mail arrived that was never put";
  // Each kill between a final "." and its reply may add one copy, of the
  // mail being sent then; no other kill adds any.
  EXPECT_LE(extra, kills) << "more copies than kills";
  EXPECT_EQ(FilesIn(Outbox().Folder() + "/new"), 0u);
  EXPECT_EQ(FilesIn(Outbox().Folder() + "/tmp"), 0u) << "debris of cut writes";
  std::printf("%d mails, %d kills, %d copies more than one a mail\n", put, kills, extra);
}

// A mail with a file of 6 MiB, its base64 streamed from the outbox's
// file, killed at moments across its DATA and sent by a next start:
// every copy the server stored is the very message the outbox holds.
TEST(OutboxDrain, AnAttachedMailKilledMidSendIsSentExactlyByTheNextStart) {
  TempHome home;
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0) << "no aiosmtpd";
  std::string content(6 * 1024 * 1024, '\0');
  for (size_t i = 0; i < content.size(); i++) content[i] = char((i * 131 + i / 4096) & 255);
  home.WriteFile("large.bin", content);
  std::map<int, std::string> queued;  // by the Subject's number: the message the outbox holds
  // Its send to aiosmtpd takes about two seconds, nearly all of them in
  // DATA: the kills fall across it, and one after it lets a second mail
  // be queued and killed in turn.
  for (const int delayMs : {0, 50, 200, 600, 1200, 4000, 100, 400}) {
    SCOPED_TRACE(delayMs);
    if (Outbox().Names().empty()) {
      const int index = int(queued.size());
      OutgoingMail mail("me@example.org", "you@example.net", ("mail " + std::to_string(index)).c_str(),
                        "The file.\n", kNoConversionIndex);
      mail.Attach({Attachment(home.Home() + "/large.bin", "application/octet-stream")});
      const OutboxMail envelope{"127.0.0.1", server.Port(), mail.Sender(), mail.Recipients(), "", ""};
      const MessageStamp stamp = MessageStamp::Now();
      std::string failure;
      Outbox::Held held;
      ASSERT_EQ(
          Outbox().Put(
              envelope, [&](const Maildir::Sink& put) { return mail.Write(stamp, put, &failure); }, &held),
          B_OK)
          << failure;
      OutboxMail stored;
      ASSERT_EQ(Outbox::Decode(home.ReadFile(".local/state/velmo/outbox/new/" + held.Name()), &stored), B_OK);
      queued[index] = stored.message;
    }
    ChildProcess probe({kProbe});
    ASSERT_EQ(probe.ReadLine(kBound), "sending");
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ASSERT_TRUE(probe.Stop(SIGKILL, kBound).has_value());
  }
  ChildProcess last({kProbe});
  EXPECT_TRUE(ChildProcess::ExitedCleanly(last.Wait(kBound))) << "the last start left mails";

  const std::map<int, int> copies = Copies(server);
  for (const auto& [index, message] : queued)
    EXPECT_GE(copies.count(index), 1u) << "mail " << index << " lost";
  for (const auto& [index, bytes] : StoredMessages(server))
    EXPECT_TRUE(queued.count(index) && bytes == queued[index])
        << "mail " << index << " differs from the queued";
  EXPECT_EQ(FilesIn(Outbox().Folder() + "/new"), 0u);
  EXPECT_EQ(FilesIn(Outbox().Folder() + "/tmp"), 0u) << "debris of cut writes";
  std::printf("%zu attached mails over 8 kills, %zu copies stored\n", queued.size(),
              StoredMessages(server).size());
}

}  // namespace
