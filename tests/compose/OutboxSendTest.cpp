// SPDX-License-Identifier: MIT
// The outbox of the running program, against the scripted SMTP server: an
// immediate send keeps its mail on disk (and no draft) until the server
// took it, and a failure gives the draft back; a start sends what an
// earlier session left, saying in the status bar what became of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/OutboxSender.h"
#include "common/CommandCodes.h"
#include "common/SettingsKeys.h"
#include "compose/DraftStore.h"
#include "compose/VelmoView.h"
#include "delivery/Outbox.h"
#include "platform/net/BNetEndpoint.h"
#include "tests/support/ComposeSendFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/RealSmtpServer.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/ScriptedSmtpServer.h"
#include "tests/support/StatusBarHistory.h"
#include "tests/support/UserXattrs.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {
using TD = TestDriver;

// The files of the outbox's folder `folder` ("new", "tmp").
std::vector<std::string> OutboxFiles(const char* folder) {
  std::vector<std::string> names;
  const std::string path = Outbox().Folder() + "/" + folder;
  if (!fs::is_directory(path)) return names;
  for (const fs::directory_entry& entry : fs::directory_iterator(path))
    names.push_back(entry.path().filename().string());
  return names;
}

// A server that refuses the recipient for good.
SmtpScript RefusingRecipient() {
  return SmtpScript::SuccessfulUntil(SmtpScript::kRcptTo).Send("550 5.1.1 no\r\n").AwaitLine();
}

// Puts a mail into the outbox as a session that was cut short leaves it:
// to `port` of 127.0.0.1, with `draft` (the bytes of a draft file).
OutboxMail LeaveOver(uint16 port, const std::string& draft, const std::string& to = "you@example.net") {
  OutboxMail mail;
  mail.host = "127.0.0.1";
  mail.port = port;
  mail.sender = "me@example.org";
  mail.recipients = {to};
  mail.draft = draft;
  mail.message = Header("me@example.org", to, "Left over", "example.org") + "Hi!\r\n..\r\n";
  Outbox::Held held;
  EXPECT_EQ(Outbox().Put(mail, &held), B_OK);
  return mail;
}

class OutboxSend : public ComposeSend {
 protected:
  // The draft of the main window's form as the disk holds it now.
  bool FormDraftOnDisk(Draft* draft) {
    BString id;
    Locked([&] { id = View()->DraftId(); });
    return DraftStore().Load(id.String(), draft) == B_OK;
  }
  static StatusBarReading Bar() {
    StatusBarReading reading;
    TD::ReadStatusBar(kBar, &reading);
    return reading;
  }
};

TEST_F(OutboxSend, TheMailIsOnDiskWithoutItsDraftUntilTheServerTookIt) {
  // The reply to the end of data comes only once the test has looked.
  ScriptedSmtpServer server(SmtpScript::SuccessfulUntil(SmtpScript::kMessage)
                                .Pause(3s)
                                .Send("250 2.0.0 Ok: queued\r\n")
                                .AwaitLine()
                                .Send("221 2.0.0 Bye\r\n"));
  Start();
  Run([&] {
    Fill("127.0.0.1", std::to_string(server.Port()));
    Draft draft;
    ASSERT_TRUE(TD::WaitFor([&] { return FormDraftOnDisk(&draft); }, 10000)) << "no draft after a pause";
    const BString id = draft.id;

    // What the disk holds while the server has the whole message but has
    // not answered it, seen from a thread of the test's own.
    std::vector<std::string> held;
    status_t took = B_OK;
    bool draftThere = true;
    std::string file;
    std::thread observer([&] {
      if (!Eventually([&] { return server.ReceivedSoFar().find("\r\n.\r\n") != std::string::npos; })) return;
      held = OutboxFiles("new");
      if (held.size() != 1) return;
      Outbox::Held taken;
      OutboxMail ignored;
      took = Outbox().Take(held[0], &taken, &ignored);
      file = fHome.ReadFile(".local/state/velmo/outbox/new/" + held[0]);
      Draft gone;
      draftThere = DraftStore().Load(id.String(), &gone) == B_OK;
    });
    ASSERT_TRUE(TD::Press("B_send"));
    ASSERT_TRUE(TD::WaitFor([] { return Bar().trailingText == "Your Email has been sent"; }, 20000));
    observer.join();

    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(took, B_WOULD_BLOCK) << "the window holds it: " << strerror_status(took);
    EXPECT_FALSE(draftThere) << "the draft went with the mail into the outbox";
    OutboxMail mail;
    ASSERT_EQ(Outbox::Decode(file, &mail), B_OK);
    EXPECT_EQ(mail.host, "127.0.0.1");
    EXPECT_EQ(mail.port, server.Port());
    EXPECT_EQ(mail.sender, "me@example.org");
    EXPECT_EQ(mail.recipients, std::vector<std::string>{"you@example.net"});
    EXPECT_EQ(mail.message,
              Header("me@example.org", "you@example.net", "Hello", "example.org") + "Hi!\r\nBye\r\n");
    Draft inside;
    ASSERT_EQ(DraftStore::Decode(mail.draft, &inside), B_OK);
    EXPECT_EQ(inside.to, "you@example.net");
    EXPECT_EQ(inside.text, "Hi!\nBye");

    EXPECT_TRUE(OutboxFiles("new").empty());
    EXPECT_TRUE(OutboxFiles("tmp").empty());
    TD::WaitFor([] { return false; }, 1500);  // past a draft tick's second
    EXPECT_FALSE(FormDraftOnDisk(&draft)) << "a sent form keeps no draft";
  });
}

// The 250 to the end of data is what takes the mail out: a session cut
// during QUIT (a kill, a logout) must not send it again at the next start.
TEST_F(OutboxSend, TheMailLeavesTheOutboxWithTheServersTakingNotWithQuit) {
  ScriptedSmtpServer server(SmtpScript::SuccessfulUntil(SmtpScript::kMessage)
                                .Send("250 2.0.0 Ok: queued\r\n")
                                .AwaitLine()
                                .Pause(3s)
                                .Send("221 2.0.0 Bye\r\n"));
  Start();
  Run([&] {
    Fill("127.0.0.1", std::to_string(server.Port()));
    std::vector<std::string> duringQuit{"not looked"};
    std::thread observer([&] {
      if (Eventually([&] { return server.ReceivedSoFar().find("QUIT\r\n") != std::string::npos; }))
        duringQuit = OutboxFiles("new");
    });
    ASSERT_TRUE(TD::Press("B_send"));
    ASSERT_TRUE(TD::WaitFor([] { return Bar().trailingText == "Your Email has been sent"; }, 20000));
    observer.join();
    EXPECT_TRUE(duringQuit.empty()) << "still in the outbox while QUIT waits: " << duringQuit.size();
  });
}

TEST_F(OutboxSend, AFailedSendTakesItsMailOutAndGivesTheDraftBack) {
  BNetEndpoint::SetDefaultTimeouts(2s, 300ms);
  struct Case {
    const char* what;
    SmtpScript script;
    bool closedPort;
    const char* trailing;
  };
  const Case cases[] = {
      {"refused for good", RefusingRecipient(), false, "Message error from server"},
      {"failed for now", {}, true, "Connection to host failed"},
      {"cut after the data", SmtpScript::SuccessfulUntil(SmtpScript::kMessage).Close(), false,
       "The server closed the connection"},
  };
  Start();
  Run([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ScriptedSmtpServer server(c.script);
      const RefusingPort refusing;
      Fill("127.0.0.1", std::to_string(c.closedPort ? refusing.Port() : server.Port()), "you@example.net",
           c.what);
      SendUntil("B_send", c.trailing, kFailure);
      EXPECT_EQ(Bar().label, "Sending message") << "the box is off: nothing waits";
      // The alert, where there is one, is still open: both are on disk already.
      EXPECT_TRUE(OutboxFiles("new").empty());
      const std::vector<Draft> newest = DraftStore().Newest(1);
      ASSERT_EQ(newest.size(), 1u);
      EXPECT_EQ(newest[0].subject, c.what);
      EXPECT_EQ(newest[0].text, "Hi!\nBye");
      AlertReading alert;
      if (TD::FindAlert(&alert)) {
        ASSERT_TRUE(TD::AnswerAlert(0));
      }
      ASSERT_TRUE(TD::WaitFor([&] { return !TD::FindAlert(&alert); }));
    }
  });
}

// What a start makes of a mail an earlier session left in the outbox.
TEST_F(OutboxSend, AStartSendsWhatTheOutboxHoldsAndSaysWhatBecameOfIt) {
  BNetEndpoint::SetDefaultTimeouts(2s, 300ms);
  struct Case {
    const char* what;
    SmtpScript script;
    bool closedPort;
    const char* trailing;
    rgb_color color;
    bool stays;           // in the outbox afterwards
    bool asDraft;         // written back as a draft
    const char* account;  // msmtp settings for 127.0.0.1, or none
    const char* noted;    // the failure on the file of a mail that stays
  };
  const std::string why =
      "it needs the password of me at 127.0.0.1, which only a send from the window can ask for";
  const std::string password = "A mail left from the last session could not be sent: " + why +
                               "; it waits in the outbox for Send now in the Outbox window or the next start";
  const std::string passwordNoted = why + "; it waits for Send now or the next start";
  const std::string forNow =
      "A mail left from the last session could not be sent: Connection to host failed; it waits in the "
      "outbox "
      "and is tried again";
  const Case cases[] = {
      {"sent", SmtpScript::Successful(), false,
       "A mail left from the last session has been sent to you@example.net", kSuccess, false, false, nullptr,
       ""},
      // With the server's own words.
      {"refused for good", RefusingRecipient(), false,
       "A mail left from the last session was refused (Message error from server: 550 5.1.1 no); it is back "
       "among the drafts",
       kFailure, false, true, nullptr, ""},
      {"failed for now",
       {},
       true,
       forNow.c_str(),
       kFailure,
       true,
       false,
       nullptr,
       "Connection to host failed"},
      // No password in the file, no keyring: only the password window
      // could give one, and nothing goes out.
      {"a password to ask for", SmtpScript::Successful(), false, password.c_str(), kFailure, true, false,
       "auth on\nuser me\n", passwordNoted.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedSmtpServer server(c.script);
    const RefusingPort refusing;
    Draft form;
    form.id = DraftStore::NewId();
    form.to = "you@example.net";
    form.subject = "Left over";
    form.text = "Hi!\nBye";
    const OutboxMail mail =
        LeaveOver(c.closedPort ? refusing.Port() : server.Port(), DraftStore::Encode(form));
    if (c.account) {
      fHome.WriteFile(".config/msmtp/config",
                      std::string("account default\nhost 127.0.0.1\nfrom ") + kSender + "\n" + c.account);
    }
    Start();
    Run([&] {
      ASSERT_TRUE(TD::WaitFor([&] { return Bar().trailingText == c.trailing; }, 10000)) << Bar().trailingText;
      EXPECT_EQ(Bar().color, Opaque(c.color));
    });
    End();
    if (c.account) {
      EXPECT_FALSE(server.Accepted()) << "nothing goes out";
    } else if (!c.closedPort && !c.asDraft) {
      EXPECT_EQ(server.ReceivedMessage(), mail.message.substr(0, mail.message.size() - 4) + "...\r\n.\r\n");
    }
    EXPECT_EQ(OutboxFiles("new").size(), c.stays ? 1u : 0u);
    if (c.stays && OutboxFiles("new").size() == 1) {
      // The words of the report, on the file for the Outbox window.
      EXPECT_EQ(UserXattr(Outbox().Folder() + "/new/" + OutboxFiles("new")[0], "user.velmo.failure"),
                c.noted);
    }
    const std::vector<Draft> drafts = DraftStore().Newest(5);
    ASSERT_EQ(drafts.size(), c.asDraft ? 1u : 0u);
    if (c.asDraft) {
      EXPECT_EQ(drafts[0].subject, "Left over");
      EXPECT_EQ(drafts[0].text, "Hi!\nBye");
      DraftStore().Remove(drafts[0].id.String());
    }
    for (const std::string& name : OutboxFiles("new")) fs::remove(Outbox().Folder() + "/new/" + name);
  }
}

}  // namespace

namespace {

// A quit while a left-over mail waits on a server that stopped answering
// ends within seconds, not after the reply's wait of minutes; the mail
// stays for the next start.
TEST_F(OutboxSend, AQuitCutsASendOfTheOutboxShort) {
  ScriptedSmtpServer server(SmtpScript().Send("220 ready\r\n").AwaitLine().Pause(3min));
  LeaveOver(server.Port(), "");
  Start();
  const auto begun = std::chrono::steady_clock::now();
  Run([&] {
    ASSERT_TRUE(Eventually([&] { return server.ReceivedSoFar().find("HELO") != std::string::npos; }));
  });
  End();
  EXPECT_LT(std::chrono::steady_clock::now() - begun, 30s) << "the quit waited for the send";
  EXPECT_EQ(OutboxFiles("new").size(), 1u);
}

}  // namespace

namespace {

// The mails that wait in the outbox, and how the program sends them
// again by itself: "Send later", the queue box, the retries.
class OutboxQueue : public OutboxSend {
 protected:
  void TearDown() override {
    unsetenv(OutboxSender::kFirstRetryVariable);
    OutboxSend::TearDown();
  }
  // The sender's first wait for this test (see OutboxSender.h), so that a
  // retry comes within the test's patience.
  static void FirstRetry(const char* milliseconds) {
    setenv(OutboxSender::kFirstRetryVariable, milliseconds, 1);
  }
  void QueueWhenUnreachable() {
    BMessage settings(MSG_SETTINGS);
    settings.AddBool(kQueueWhenUnreachableKey.name, true);
    WriteSettings(settings);
  }
  static std::string Failure(const std::string& name) {
    return UserXattr(Outbox().Folder() + "/new/" + name, "user.velmo.failure");
  }
  // Waits until a try of the oldest waiting mail has failed to reach the
  // server.
  static bool WaitForAFailedTry() {
    return TD::WaitFor(
        [] {
          const std::vector<std::string> names = Outbox().Names();
          return !names.empty() && Failure(names[0]) == "Connection to host failed";
        },
        20000);
  }
};

TEST_F(OutboxQueue, SendLaterQueuesTheMailUntriedAndARetrySendsIt) {
  FirstRetry("1500");
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0) << "no aiosmtpd";
  Start();
  Run([&] {
    Fill("127.0.0.1", std::to_string(server.Port()));
    Draft draft;
    ASSERT_TRUE(TD::WaitFor([&] { return FormDraftOnDisk(&draft); }, 10000)) << "no draft after a pause";
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"File", "Send later"}));
    ASSERT_TRUE(TD::WaitFor([] { return Bar().label == "Queued"; }));
    EXPECT_EQ(Bar().trailingText, "");
    EXPECT_EQ(Bar().color, Opaque(kSuccess));
    EXPECT_EQ(OutboxFiles("new").size(), 1u);
    EXPECT_TRUE(server.Lines().empty()) << "tried at once: " << server.Lines().front();
    EXPECT_TRUE(DraftStore().Newest(5).empty()) << "the draft went into the outbox";
    // The next mail's form; the sender and the server stay.
    for (const char* field : {"T_to", "T_subject", "T_msg"}) EXPECT_EQ(TD::Text(field), "") << field;
    EXPECT_EQ(TD::Text("T_from"), kSender);
    EXPECT_EQ(TD::Text("T_port"), std::to_string(server.Port()));

    const RealSmtpServer::Message message = server.WaitForMessage(0);
    ASSERT_TRUE(message.found);
    EXPECT_EQ(message.data,
              Header("me@example.org", "you@example.net", "Hello", "example.org") + "Hi!\r\nBye\r\n");
    EXPECT_EQ(message.to, std::vector<std::string>{"you@example.net"});
    ASSERT_TRUE(TD::WaitFor(
        [] { return Bar().trailingText == "A queued mail has been sent to you@example.net"; }, 10000));
    EXPECT_EQ(Bar().color, Opaque(kSuccess));
    EXPECT_TRUE(OutboxFiles("new").empty());
    TD::WaitFor([] { return false; }, 1500);  // past a draft tick's second
    EXPECT_TRUE(DraftStore().Newest(5).empty()) << "an empty form keeps no draft";

    // What keeps a send from starting keeps a mail from the outbox, in
    // the same words; the form stays as it was.
    Fill("127.0.0.1", std::to_string(server.Port()), "");
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"File", "Send later"}));
    ASSERT_TRUE(TD::WaitFor([] { return Bar().trailingText == "No recipient"; }));
    EXPECT_EQ(Bar().color, Opaque(kFailure));
    EXPECT_TRUE(OutboxFiles("new").empty());
    EXPECT_EQ(TD::Text("T_subject"), "Hello");
  });
}

// With the box on, a send that cannot reach its server shows what it
// shows today and keeps the mail; it goes once the server is back. (With
// the box off, AFailedSendTakesItsMailOutAndGivesTheDraftBack.)
TEST_F(OutboxQueue, TheQueueBoxKeepsAMailTheServerCannotTakeNow) {
  FirstRetry("1000");
  QueueWhenUnreachable();
  std::optional<RefusingPort> refusing(std::in_place);
  const uint16 port = refusing->Port();
  Start();
  Run([&] {
    Fill("127.0.0.1", std::to_string(port));
    SendUntil("B_send", "Connection to host failed", kFailure);
    // The label comes after the failure's words and colour.
    EXPECT_TRUE(TD::WaitFor([] { return Bar().label == "Queued, will retry"; })) << Bar().label;
    EXPECT_FLOAT_EQ(Bar().value, 25) << "the bar stays where the send brought it";
    AlertReading alert;
    EXPECT_FALSE(TD::FindAlert(&alert)) << "no alert, as today: " << alert.text;
    const std::vector<std::string> waiting = OutboxFiles("new");
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(Failure(waiting[0]), "Connection to host failed");
    TD::WaitFor([] { return false; }, 1500);  // past a draft tick's second
    EXPECT_TRUE(DraftStore().Newest(5).empty()) << "no draft written back: the outbox has the mail";
    EXPECT_EQ(TD::Text("T_to"), "you@example.net") << "the form as it was";

    refusing.reset();
    RealSmtpServer server(port);
    ASSERT_NE(server.Port(), 0) << "no real server on the refusing port";
    const RealSmtpServer::Message message = server.WaitForMessage(0, std::chrono::seconds(30));
    ASSERT_TRUE(message.found);
    EXPECT_EQ(message.data,
              Header("me@example.org", "you@example.net", "Hello", "example.org") + "Hi!\r\nBye\r\n");
    ASSERT_TRUE(TD::WaitFor([] { return OutboxFiles("new").empty(); }));
  });
}

// The offline case: twenty mails queued while the server refuses every
// connection, then the server back. Each goes once, oldest first, the
// first within the longest wait of the schedule.
TEST_F(OutboxQueue, TwentyMailsQueuedOfflineGoOnceEachInOrderWhenTheServerIsBack) {
  constexpr int kMails = 20;
  constexpr auto kFirst = std::chrono::milliseconds(200);
  FirstRetry("200");
  std::optional<RefusingPort> refusing(std::in_place);
  const uint16 port = refusing->Port();
  Start();
  Run([&] {
    for (int i = 0; i < kMails; i++) {
      SCOPED_TRACE(i);
      const std::string subject = "Mail " + std::to_string(i);
      Fill("127.0.0.1", std::to_string(port), "you@example.net", subject.c_str());
      // The menu and its key alike.
      if (i % 2 == 0) ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"File", "Send later"}));
      else ASSERT_TRUE(TD::PressKey("Velmo", B_RETURN, B_COMMAND_KEY | B_SHIFT_KEY));
      ASSERT_TRUE(TD::WaitFor([&] { return OutboxFiles("new").size() == size_t(i + 1); }));
      ASSERT_TRUE(TD::WaitFor([] { return TD::Text("T_subject").empty(); }));
    }
    ASSERT_TRUE(WaitForAFailedTry());
    // The Outbox window lists every one of them while they wait.
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"File", "Outbox"}));
    const auto listed = [&](int count) {
      const std::vector<std::string> rows = TD::ListRows("OutboxList");
      if (rows.size() != size_t(count)) return false;
      for (int i = 0; i < count; i++) {
        const std::string subject = "  Mail " + std::to_string(i) + " ";
        if (std::none_of(rows.begin(), rows.end(),
                         [&](const std::string& row) { return row.find(subject) != std::string::npos; }))
          return false;
      }
      return true;
    };
    EXPECT_TRUE(TD::WaitFor([&] { return listed(kMails); }, 10000)) << TD::ListRows("OutboxList").size();

    refusing.reset();
    RealSmtpServer server(port);
    ASSERT_NE(server.Port(), 0) << "no real server on the refusing port";
    const auto back = std::chrono::steady_clock::now();
    for (int i = 0; i < kMails; i++) {
      const RealSmtpServer::Message message = server.WaitForMessage(i, std::chrono::seconds(30));
      ASSERT_TRUE(message.found) << "mail " << i;
      EXPECT_NE(message.data.find("Subject: Mail " + std::to_string(i) + "\r\n"), std::string::npos)
          << "mail " << i << " out of order:\n"
          << message.data;
      // The schedule bounds when the first pass after the server's return
      // begins; how fast the twenty then go is the machine's.
      if (i == 0) {
        EXPECT_LT(std::chrono::steady_clock::now() - back,
                  kFirst * OutboxSender::kLongestRetryFactor + std::chrono::seconds(5))
            << "past the longest wait";
      }
    }
    ASSERT_TRUE(TD::WaitFor([] { return OutboxFiles("new").empty(); }));
    EXPECT_TRUE(TD::WaitFor([&] { return listed(0); }, 10000)) << "the window still lists sent mails";
    EXPECT_FALSE(server.WaitForMessage(kMails, std::chrono::seconds(2)).found) << "a mail went twice";
  });
}

// A refusal for good met by a retry ends the retries: the mail is a draft
// again, and the window is told once, with the server's words.
TEST_F(OutboxQueue, ARefusalDuringARetryGivesTheDraftBackAndIsToldOnce) {
  FirstRetry("300");
  RealSmtpServer::Security refusal;
  refusal.refused = "you@example.net";
  RealSmtpServer server(refusal);
  ASSERT_NE(server.Port(), 0) << "no aiosmtpd";
  const std::string told =
      "A queued mail was refused (Message error from server: 550 5.1.1 <you@example.net>: Recipient address "
      "rejected); it is back among the drafts";
  Start();
  Run([&] {
    Fill("127.0.0.1", std::to_string(server.Port()));
    StatusBarHistory history(kBar);
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"File", "Send later"}));
    ASSERT_TRUE(TD::WaitFor([&] { return Bar().trailingText == told; }, 20000)) << Bar().trailingText;
    EXPECT_EQ(Bar().color, Opaque(kFailure));
    EXPECT_TRUE(OutboxFiles("new").empty());
    const std::vector<Draft> drafts = DraftStore().Newest(5);
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(drafts[0].subject, "Hello");
    EXPECT_EQ(drafts[0].text, "Hi!\nBye");
    EXPECT_EQ(TD::MenuLabels("M_velmo", {"File", "Drafts"}).front().rfind("Hello  (", 0), 0u)
        << "File > Drafts offers it";

    TD::WaitFor([] { return false; }, 3000);  // several waits of the schedule
    int tries = 0;
    for (const std::string& line : server.Lines()) tries += line.rfind("RCPT TO", 0) == 0;
    EXPECT_EQ(tries, 1) << "tried again after the refusal";
    int tellings = 0;
    for (const StatusBarReading& state : history.States()) tellings += state.trailingText == told;
    EXPECT_EQ(tellings, 1);
  });
}

// A server that puts one mail off for now holds back its later mails of
// the same pass: the next pass sends them all in the order they were
// queued.
TEST_F(OutboxQueue, AMailPutOffByItsServerKeepsTheLaterOnesBehindIt) {
  FirstRetry("300");
  RealSmtpServer::Security greylist;
  greylist.greylisted = "first@example.net";
  RealSmtpServer server(greylist);
  ASSERT_NE(server.Port(), 0) << "no aiosmtpd";
  for (const char* to : {"first@example.net", "second@example.net", "third@example.net"})
    LeaveOver(server.Port(), "", to);
  Start();
  Run([&] {
    std::vector<std::string> order;
    for (int i = 0; i < 3; i++) {
      const RealSmtpServer::Message message = server.WaitForMessage(i, 30s);
      ASSERT_TRUE(message.found) << "mail " << i;
      order.push_back(message.to.front());
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"first@example.net", "second@example.net", "third@example.net"}));
  });
}

// A mail whose password only the password window could give is told
// once and set aside: no pass tries it again, the Outbox window says what
// it waits for, and "Send now" tries it.
TEST_F(OutboxQueue, AMailThatNeedsTheWindowsPasswordWaitsForSendNow) {
  FirstRetry("200");
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0) << "no aiosmtpd";
  const std::string account = std::string("account default\nhost 127.0.0.1\nfrom ") + kSender + "\n";
  fHome.WriteFile(".config/msmtp/config", account + "auth on\nuser me\n");
  LeaveOver(server.Port(), "");
  const std::string why =
      "it needs the password of me at 127.0.0.1, which only a send from the window can ask for";
  Start();
  Run([&] {
    ASSERT_TRUE(TD::WaitFor(
        [&] {
          return Bar().trailingText ==
                 "A mail left from the last session could not be sent: " + why +
                     "; it waits in the outbox for Send now in the Outbox window or the "
                     "next start";
        },
        10000))
        << Bar().trailingText;
    // The account mended (it logs in no more): the mail still waits for the user.
    fHome.WriteFile(".config/msmtp/config", account);
    EXPECT_FALSE(server.WaitForMessage(0, 2s).found) << "tried again before the user asked";
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"File", "Outbox"}));
    const std::string column = why + "; it waits for Send now or the next start";
    EXPECT_TRUE(TD::WaitFor([&] {
      const std::vector<std::string> rows = TD::ListRows("OutboxList");
      return rows.size() == 1 && rows[0].size() > column.size() &&
             rows[0].compare(rows[0].size() - column.size(), column.size(), column) == 0;
    })) << (TD::ListRows("OutboxList").empty() ? "" : TD::ListRows("OutboxList")[0]);
    ASSERT_TRUE(TD::Press("OutboxSendNow"));
    EXPECT_TRUE(server.WaitForMessage(0, 30s).found);
    EXPECT_TRUE(TD::WaitFor([] { return OutboxFiles("new").empty(); }));
  });
}

}  // namespace
