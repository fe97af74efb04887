// SPDX-License-Identifier: MIT
// The Outbox window of the running program: opened from File > Outbox, it
// lists what waits in the outbox (real files with real attributes in a
// temporary home) and follows it; "Delete" takes a mail out unless it is
// being sent; "Send now" delivers to a real SMTP server (aiosmtpd).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "delivery/Encodings.h"
#include "delivery/HeaderWriter.h"
#include "delivery/Outbox.h"
#include "delivery/OutboxListing.h"
#include "platform/storage/BoundedRead.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ComposeSendFixture.h"
#include "tests/support/RealSmtpServer.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/UserXattrs.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using TD = TestDriver;

constexpr char kWindow[] = "Outbox";
constexpr char kList[] = "OutboxList";
constexpr char kStatus[] = "OutboxStatus";

// One mail as a test queues it.
struct Queued {
  std::string to;       // the To field as typed
  std::string subject;  // likewise
  time_t queued;        // the file's modification time
  std::string failure;  // the failure attribute; "" for none
};

// `text` padded with blanks to `width` characters (of UTF-8); asserted to
// fit.
std::string Padded(const std::string& text, size_t width) {
  size_t characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  EXPECT_LE(characters, width) << text;
  return text + std::string(width - std::min(width, characters), ' ');
}

// The row that the window shows for `mail`, whose To and Subject fit
// their columns.
std::string Row(const Queued& mail) {
  char when[64];
  struct tm local;
  localtime_r(&mail.queued, &local);
  strftime(when, sizeof when, "%x %X", &local);
  return Padded(mail.to, 26) + "  " + Padded(mail.subject, 26) + "  " + Padded(when, 19) + "  " +
         mail.failure;
}

class OutboxWindowTest : public ComposeSend {
 protected:
  // Puts `mail` into the outbox, to 127.0.0.1 at `port`, as a session
  // leaves it; returns its file's name.
  std::string Queue(const Queued& mail, uint16 port) {
    HeaderWriter header(kNoConversionIndex);
    header.AddAddresses("To", mail.to, true);
    header.AddText("Subject", mail.subject);
    OutboxMail stored;
    stored.host = "127.0.0.1";
    stored.port = port;
    stored.sender = kSender;
    stored.recipients = {"you@example.net"};
    stored.message = header.Block() + "Hi!\r\n";
    Outbox::Held held;
    EXPECT_EQ(Outbox().Put(stored, &held), B_OK);
    const std::string path = Outbox().Folder() + "/new/" + held.Name();
    const timespec times[2] = {{mail.queued, 0}, {mail.queued, 0}};
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    if (!mail.failure.empty()) SetFailure(held.Name(), mail.failure);
    return held.Name();
  }
  static void SetFailure(const std::string& name, const std::string& failure) {
    const std::string path = Outbox().Folder() + "/new/" + name;
    EXPECT_EQ(setxattr(path.c_str(), (std::string("user.") + Outbox::kFailureAttribute).c_str(),
                       failure.data(), failure.size(), 0),
              0);
  }
  static bool InOutbox(const std::string& name) { return fs::exists(Outbox().Folder() + "/new/" + name); }
  static void OpenOutbox() {
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"File", "Outbox"}));
    ASSERT_TRUE(TD::WaitFor([] { return TD::IsShown(kWindow) && TD::CountViews(kList) == 1; }));
  }
  static bool Shows(const std::vector<std::string>& rows) {
    return TD::WaitFor([&] { return TD::ListRows(kList) == rows; }, 10000);
  }
};

TEST_F(OutboxWindowTest, ListsTheQueuedMailsAndFollowsTheOutbox) {
  ASSERT_TRUE(FolderKeepsUserXattrs(fHome.Home()));
  // So the start's try fails for now: they stay, and the try writes its
  // failure on each.
  const RefusingPort closed;
  const time_t day = 1797925364;
  const std::string refused = "Connection to host failed";
  const std::vector<Queued> mails = {
      {"Jörg Müller <joerg@example.de>", "Grüße aus Köln", day, refused},
      {"you@example.net", "Hello", day + 60, refused},
      {"Ann <ann@example.org>, bob@example.org", "A subject far longer than its column is", day + 120,
       refused},
  };
  std::vector<std::string> names;
  for (const Queued& mail : mails) names.push_back(Queue(mail, closed.Port()));
  Start();
  Run([&] {
    OpenOutbox();
    const std::string titles =
        Padded("To", 26) + "  " + Padded("Subject", 26) + "  " + Padded("Queued", 19) + "  Last failure";
    EXPECT_EQ(TD::Text("OutboxColumns"), titles);
    // What does not fit its column is cut there.
    Queued cut[] = {mails[0], mails[2]};
    cut[0].to = "Jörg Müller <joerg@example";
    cut[1].to = "Ann <ann@example.org>, bob";
    cut[1].subject = "A subject far longer than";
    EXPECT_TRUE(Shows({Row(cut[0]), Row(mails[1]), Row(cut[1])})) << TD::ListRows(kList)[0];
    EXPECT_TRUE(TD::DrawsEqualAdvances(kList, "iiii", "WWWW")) << "the columns line up";
    EXPECT_TRUE(TD::DrawsEqualAdvances("OutboxColumns", "iiii", "WWWW")) << "and their titles above them";

    // A new failure, a mail gone and a mail come show without a touch.
    SetFailure(names[1], "Message error from server");
    fs::remove(Outbox().Folder() + "/new/" + names[0]);
    const Queued later{"late@example.net", "Later", day + 180, ""};
    Queue(later, closed.Port());
    Queued failed = mails[1];
    failed.failure = "Message error from server";
    EXPECT_TRUE(Shows({Row(failed), Row(cut[1]), Row(later)}));

    // One window at a time.
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"File", "Outbox"}));
    EXPECT_FALSE(TD::WaitFor([] { return TD::CountViews(kList) > 1; }, 700));
  });
}

// Another process makes the state's and the outbox's folders after the
// window opened, puts
// a mail in as a sender does (written in tmp, renamed into new) and takes
// it out again: the window follows each step.
TEST_F(OutboxWindowTest, FollowsAnotherProcessFromAnOutboxNotYetMade) {
  const RefusingPort closed;
  Start();
  Run([&] {
    ASSERT_FALSE(fs::exists(fs::path(Outbox().Folder()).parent_path())) << "the state folder is there";
    OpenOutbox();
    EXPECT_TRUE(Shows({}));
    HeaderWriter header(kNoConversionIndex);
    header.AddAddresses("To", "other@example.net", true);
    header.AddText("Subject", "From elsewhere");
    OutboxMail mail;
    mail.host = "127.0.0.1";
    mail.port = closed.Port();
    mail.sender = kSender;
    mail.recipients = {"other@example.net"};
    mail.message = header.Block() + "Hi!\r\n";
    const std::string written = fHome.Home() + "/elsewhere.mail";
    fHome.WriteFile("elsewhere.mail", Outbox::Encode(mail));
    const std::string folder = Outbox().Folder();
    const std::string name = "1797925364.M1P1.elsewhere";
    const ChildProcess::Result put = ChildProcess::Run(
        {"sh", "-c",
         "umask 077 && mkdir -p \"$1/tmp\" \"$1/new\" && cp \"$2\" \"$1/tmp/$3\" && touch -d @1797925364 "
         "\"$1/tmp/$3\" && mv \"$1/tmp/$3\" \"$1/new/$3\"",
         "put", folder, written, name},
        kEventuallyBound);
    ASSERT_TRUE(put.Succeeded()) << put.output;
    // The running sender may have tried it meanwhile (the port refuses):
    // its failure then ends the row.
    const std::string row = Row({"other@example.net", "From elsewhere", 1797925364, ""});
    EXPECT_TRUE(TD::WaitFor(
        [&] {
          const std::vector<std::string> rows = TD::ListRows(kList);
          return rows.size() == 1 && rows[0].compare(0, row.size(), row) == 0;
        },
        10000));
    ASSERT_TRUE(ChildProcess::Run({"rm", folder + "/new/" + name}, kEventuallyBound).Succeeded());
    EXPECT_TRUE(Shows({}));
  });
}

TEST_F(OutboxWindowTest, DeleteRemovesTheSelectedMailButNotOneBeingSent) {
  const RefusingPort closed;
  const std::string first = Queue({"one@example.net", "One", 1797925364, ""}, closed.Port());
  const std::string second = Queue({"two@example.net", "Two", 1797925424, ""}, closed.Port());
  Start();
  Run([&] {
    OpenOutbox();
    // The start's pass has tried both (each row ends with its failure):
    // from now on only the test holds a mail.
    ASSERT_TRUE(TD::WaitFor([] {
      const std::vector<std::string> rows = TD::ListRows(kList);
      return rows.size() == 2 && rows[0].back() != ' ' && rows[1].back() != ' ';
    }));
    ASSERT_TRUE(TD::Press("OutboxDelete"));
    EXPECT_TRUE(WaitForText(kStatus, "Select the mail to delete first."));

    // Held as a sender holds the mail it sends.
    Outbox::Held sending;
    OutboxMail mail;
    ASSERT_TRUE(Eventually([&] { return Outbox().Take(first, &sending, &mail) == B_OK; }));
    ASSERT_TRUE(TD::ClickRow(kList, 0));
    ASSERT_TRUE(TD::Press("OutboxDelete"));
    EXPECT_TRUE(WaitForText(kStatus, "This mail is being sent right now and cannot be deleted."));
    EXPECT_TRUE(InOutbox(first));

    ASSERT_TRUE(TD::ClickRow(kList, 1));
    ASSERT_TRUE(TD::Press("OutboxDelete"));
    EXPECT_TRUE(WaitForText(kStatus, "The mail was deleted."));
    EXPECT_FALSE(InOutbox(second));
    EXPECT_TRUE(InOutbox(first));
    EXPECT_TRUE(TD::WaitFor([] { return TD::ListRows(kList).size() == 1; }));
  });
}

TEST_F(OutboxWindowTest, SendNowDeliversWhatWaitsToTheServer) {
  auto closed = std::make_unique<RefusingPort>();
  const uint16 port = closed->Port();
  const std::string name = Queue({"you@example.net", "Waiting", 1797925364, ""}, port);
  OutboxMail stored;
  std::string bytes;
  ASSERT_EQ(read_file_bounded((Outbox().Folder() + "/new/" + name).c_str(), 1 << 20, &bytes), B_OK);
  ASSERT_EQ(Outbox::Decode(bytes, &stored), B_OK);
  Start();
  Run([&] {
    // The start's try has failed: the mail waits.
    ASSERT_TRUE(TD::WaitFor(
        [] {
          StatusBarReading bar;
          TD::ReadStatusBar(kBar, &bar);
          return bar.trailingText.find("could not be sent") != std::string::npos;
        },
        20000));
    OpenOutbox();
    ASSERT_TRUE(TD::WaitFor([] { return TD::ListRows(kList).size() == 1; }));

    closed.reset();
    const RealSmtpServer server(port);
    ASSERT_NE(server.Port(), 0) << "python3-aiosmtpd";
    ASSERT_TRUE(TD::Press("OutboxSendNow"));
    EXPECT_TRUE(WaitForText(kStatus, "Trying every mail of the outbox now."));
    const RealSmtpServer::Message delivered = server.WaitForMessage(0);
    ASSERT_TRUE(delivered.found);
    EXPECT_EQ(delivered.to, std::vector<std::string>{"you@example.net"});
    EXPECT_EQ(delivered.data, stored.message);
    EXPECT_TRUE(TD::WaitFor([] { return TD::ListRows(kList).empty(); }, 10000));
    EXPECT_FALSE(InOutbox(name));
  });
}

}  // namespace
