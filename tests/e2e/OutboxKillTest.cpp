// SPDX-License-Identifier: MIT
// The real velmo killed (kill -9) at each step of a send, while a scripted
// server holds that step, and started again with a real server (aiosmtpd)
// at the same address: the mail left in the outbox is delivered by the
// next start, the very bytes it was stored with, exactly once; only a kill
// after the final "." and before the server's reply may deliver it twice
// (the first copy, had a real server stored it), never not at all. No
// debris is left in the outbox's tmp.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "delivery/Outbox.h"
#include "tests/support/DesktopTest.h"
#include "tests/support/ScriptedSmtpServer.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A listening port of 127.0.0.1 whose queue of connections is full: a
// further connect waits for an answer that never comes, so a send stays
// before its connection.
class FullPort {
 public:
  FullPort() {
    fListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fListener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fListener, 0) != 0 ||
        getsockname(fListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    fPort = ntohs(address.sin_port);
    // The queue takes one more than its backlog; the second filler waits.
    for (int& filler : fFillers) {
      filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
  }
  ~FullPort() {
    for (int filler : fFillers) close(filler);
    close(fListener);
  }
  FullPort(const FullPort&) = delete;
  FullPort& operator=(const FullPort&) = delete;
  uint16 Port() const { return fPort; }

 private:
  int fListener = -1;
  int fFillers[2] = {-1, -1};
  uint16 fPort = 0;
};

// Holds a send at one step: a scripted server that stops there, or the
// full port before any connection.
class HeldStep {
 public:
  // script: the server's side up to the step; nothing: before connect.
  explicit HeldStep(std::optional<SmtpScript> script) {
    if (script) fServer = std::make_unique<ScriptedSmtpServer>(std::move(*script));
    else fFull = std::make_unique<FullPort>();
  }
  uint16 Port() const { return fServer ? fServer->Port() : fFull->Port(); }
  std::string Received() const { return fServer ? fServer->ReceivedSoFar() : ""; }
  // Lets the port go.
  void Release() {
    fServer.reset();
    fFull.reset();
  }

 private:
  std::unique_ptr<ScriptedSmtpServer> fServer;
  std::unique_ptr<FullPort> fFull;
};

class OutboxKill : public DesktopTest {
 protected:
  std::string Folder(const char* sub) const { return Home().Home() + "/.local/state/velmo/outbox/" + sub; }
  std::vector<std::string> Files(const char* sub) const {
    std::vector<std::string> names;
    if (!fs::is_directory(Folder(sub))) return names;
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder(sub)))
      names.push_back(entry.path().filename().string());
    return names;
  }
  static size_t Stored(const RealSmtpServer& server) {
    size_t count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(server.Folder()))
      count += entry.path().extension() == ".eml";
    return count;
  }
};

constexpr auto kHold = std::chrono::minutes(3);

TEST_F(OutboxKill, AMailKilledAtAnyStepIsSentByTheNextStart) {
  struct Case {
    const char* step;
    std::optional<SmtpScript> script;                 // the server's side; nothing: before connect
    std::function<bool(const std::string&)> reached;  // the server's bytes say the step is held
    size_t mostCopies;                                // copies a receiver may get in all, at most
  };
  auto has = [](const char* text) {
    return [text](const std::string& got) { return got.find(text) != std::string::npos; };
  };
  const Case cases[] = {
      {"before connect", std::nullopt, [](const std::string&) { return true; }, 1},
      {"after MAIL", SmtpScript::SuccessfulUntil(SmtpScript::kMailFrom).Pause(kHold), has("MAIL FROM"), 1},
      {"after RCPT", SmtpScript::SuccessfulUntil(SmtpScript::kRcptTo).Pause(kHold), has("RCPT TO"), 1},
      {"during DATA",
       SmtpScript::SuccessfulUntil(SmtpScript::kData)
           .Send("354 End data with <CR><LF>.<CR><LF>\r\n")
           .ReadSlowly(8, 250ms, kHold),
       [](const std::string& got) {
         return got.find("Date:") != std::string::npos && got.find("\r\n.\r\n") == std::string::npos;
       },
       1},
      {"after the final dot", SmtpScript::SuccessfulUntil(SmtpScript::kMessage).Pause(kHold),
       has("\r\n.\r\n"), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    HeldStep held(c.script);
    ASSERT_NE(held.Port(), 0);
    std::unique_ptr<RunningVelmo> velmo = StartVelmo();
    ASSERT_TRUE(velmo->WaitForWindow());
    ASSERT_TRUE(Enter(*velmo, kToField, "you@example.org"));
    ASSERT_TRUE(Enter(*velmo, kSubjectField, std::string("Killed ") + c.step));
    ASSERT_TRUE(EnterMessage(*velmo, {"Sent once,", ".and only once."}));
    ASSERT_TRUE(UsePort(*velmo, held.Port()));
    ASSERT_TRUE(Press(*velmo, kSendButton));
    ASSERT_TRUE(Eventually([&] { return Files("new").size() == 1 && c.reached(held.Received()); }))
        << "the send did not get to its step; the server has " << held.Received();
    OutboxMail stored;
    ASSERT_EQ(Outbox::Decode(Home().ReadFile(".local/state/velmo/outbox/new/" + Files("new")[0]), &stored),
              B_OK);
    ASSERT_EQ(kill(velmo->Pid(), SIGKILL), 0);
    // A server that had the final dot may have stored the mail before it
    // could answer: a first copy.
    const size_t firstCopies = held.Received().find("\r\n.\r\n") != std::string::npos ? 1 : 0;
    velmo->Process().Wait(kBound);
    EXPECT_EQ(Files("new").size(), 1u) << "the mail is in the outbox";
    held.Release();

    RealSmtpServer server(stored.port);
    ASSERT_NE(server.Port(), 0) << "no real server on the held port";
    std::unique_ptr<RunningVelmo> next = StartVelmo();
    ASSERT_TRUE(next->WaitForWindow());
    const RealSmtpServer::Message message = server.WaitForMessage(0);
    ASSERT_TRUE(message.found);
    EXPECT_EQ(message.data, stored.message) << "the very bytes, Date and Message-ID kept";
    EXPECT_EQ(message.to, std::vector<std::string>{"you@example.org"});
    ASSERT_TRUE(Eventually([&] { return Files("new").empty(); })) << "the sent mail stays in the outbox";
    EXPECT_TRUE(ChildProcess::ExitedCleanly(next->Terminate()));
    EXPECT_EQ(Stored(server), 1u) << "the next start sends once";
    EXPECT_GE(firstCopies + Stored(server), 1u);
    EXPECT_LE(firstCopies + Stored(server), c.mostCopies);
    EXPECT_TRUE(Files("tmp").empty()) << "debris in tmp";
  }
}

}  // namespace
