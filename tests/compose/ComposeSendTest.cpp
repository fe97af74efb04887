// Sends from the compose form of the running program, against the scripted
// SMTP server on loopback: the status bar at every step, the bytes on the
// wire, every failure with its text and alert, the port text, the
// character set, and send-and-quit.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/CommandCodes.h"
#include "compose/VelmoWindow.h"
#include "platform/net/BNetEndpoint.h"
#include "tests/support/ScriptedSmtpServer.h"
#include "tests/compose/ComposeSendFixture.h"

using namespace std::chrono_literals;

namespace {
using TD = TestDriver;

const char kGreeting[] = "220 test.example ESMTP ready\r\n";
const char kHelo[] = "HELO velmo.localdomain\r\n";

// A loopback port that nobody listens on.
uint16 ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// The server's replies up to and including the one to the command at
// `step` (0: HELO, 1: MAIL FROM, 2: RCPT TO, 3: DATA, 4: the message),
// which is `refusal`; after it the server waits for the client to close.
SmtpScript RefusingAt(int step, const std::string& refusal) {
  const char* accepted[] = {"250 test.example\r\n", "250 2.1.0 Ok\r\n", "250 2.1.5 Ok\r\n", "354 Go ahead\r\n"};
  SmtpScript script;
  script.Send(kGreeting);
  for (int i = 0; i < step; i++) script.AwaitLine().Send(accepted[i]);
  if (step == 4) script.AwaitDataEnd();
  else script.AwaitLine();
  return script.Send(refusal).AwaitLine();
}

TEST_F(ComposeSend, WholeSendShowsEveryStepAndPutsTheFormOnTheWire) {
  ScriptedSmtpServer server(SmtpScript::Successful());
  Start();
  Run([&] {
    Fill("127.0.0.1", std::to_string(server.Port()));
    const std::vector<StatusBarReading> states = SendUntil("B_send", "Your Email has been sent", kSuccess);

    struct Step {
      const char* label;
      const char* trailing;
      float value;
      rgb_color color;
    };
    const Step want[] = {
        {"Sending indicator", "", 0, kSuccess},  // before the send: the bar's own colour
        {"Sending indicator", "", 0, kWorking},
        {"Sending message", "", 0, kWorking},
        {"Sending message", "Resolving host", 12.5, kWorking},
        {"Sending message", "Connecting host", 25, kWorking},
        {"Sending message", "HELO", 37.5, kWorking},
        {"Sending message", "MAIL FROM", 50, kWorking},
        {"Sending message", "RCPT TO", 62.5, kWorking},
        {"Sending message", "DATA", 75, kWorking},
        {"Sending message", "QUIT", 87.5, kWorking},
        {"Sending message", "QUIT", 87.5, kSuccess},
        {"Sending message", "Your Email has been sent", 100, kSuccess},
    };
    ASSERT_EQ(states.size(), std::size(want));
    for (size_t i = 0; i < states.size(); i++) {
      SCOPED_TRACE(i);
      EXPECT_EQ(states[i].label, want[i].label);
      EXPECT_EQ(states[i].trailingText, want[i].trailing);
      EXPECT_EQ(states[i].value, want[i].value);
      EXPECT_EQ(states[i].color, Opaque(want[i].color));
      EXPECT_EQ(states[i].text, "");
      EXPECT_EQ(states[i].trailingLabel, "");
      EXPECT_EQ(states[i].max, 100);
    }
    EXPECT_EQ(server.Received(), std::string(kHelo) +
                                     "MAIL FROM: me@example.org\r\nRCPT TO: you@example.net\r\nDATA\r\n"
                                     "Subject: Hello\r\n\r\nHi!\r\nBye\r\n.\r\nQUIT\r\n");
    AlertReading alert;
    EXPECT_FALSE(TD::FindAlert(&alert));
  });
}

TEST_F(ComposeSend, EachFailureStopsWithItsTextAndLeavesTheFormAsItWas) {
  BNetEndpoint::SetDefaultTimeouts(2s, 300ms);
  struct Case {
    const char* what;
    SmtpScript script;    // played by a server at a fresh port
    const char* host;     // "" for the scripted server
    bool closedPort;      // connect to a port nobody listens on
    const char* trailing;
    float value;
    const char* alert;    // nullptr: none
  };
  const Case cases[] = {
      {"unresolvable host", {}, "nohost.invalid", false, "Unable to resolve host", 12.5, nullptr},
      {"connection refused", {}, "", true, "Connection to host failed", 25, nullptr},
      {"mute server", {}, "", false, "The server is mute", 25, nullptr},
      {"closed at once", SmtpScript().Close(), "", false, "Message error from server", 37.5, "Server error !\n\n"},
      {"HELO refused", RefusingAt(0, "501 5.5.4 bad\r\n"), "", false, "Message error from server", 37.5,
       "Server error !\n\n501 5.5.4 bad\n"},
      {"MAIL FROM refused", RefusingAt(1, "553 5.1.8 no\r\n"), "", false, "Message error from server", 50,
       "Server error !\n\n553 5.1.8 no\n"},
      {"RCPT TO refused", RefusingAt(2, "550-5.1.1 no such user\r\n550 5.1.1 try again\r\n"), "", false,
       "Message error from server", 62.5, "Server error !\n\n550-5.1.1 no such user\n550 5.1.1 try again\n"},
      {"DATA refused", RefusingAt(3, "554 5.5.1 no data\r\n"), "", false, "Message error from server", 75,
       "Server error !\n\n554 5.5.1 no data\n"},
      {"message refused", RefusingAt(4, "552 5.3.4 too big\r\n"), "", false, "Message error from server", 75,
       "Server error !\n\n552 5.3.4 too big\n"},
  };
  Start();
  Run([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ScriptedSmtpServer server(c.script);
      const std::string host = *c.host ? c.host : "127.0.0.1";
      Fill(host, std::to_string(c.closedPort ? ClosedPort() : server.Port()));
      const std::vector<StatusBarReading> states = SendUntil("B_send", c.trailing, kFailure);
      EXPECT_EQ(states.back().value, c.value);
      EXPECT_EQ(states.back().label, "Sending message");
      EXPECT_EQ(states.back().text, "");

      AlertReading alert;
      if (c.alert) {
        ASSERT_TRUE(TD::WaitFor([&] { return TD::FindAlert(&alert); }));
        EXPECT_EQ(alert.title, "Server error !");
        EXPECT_EQ(alert.text, c.alert);
        EXPECT_EQ(alert.type, B_STOP_ALERT);
        EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
        ASSERT_TRUE(TD::AnswerAlert(0));
        EXPECT_TRUE(TD::WaitFor([&] { return !TD::FindAlert(&alert); }));
      } else {
        TD::WaitFor([] { return false; }, 100);
        EXPECT_FALSE(TD::FindAlert(&alert)) << alert.text;
      }
      EXPECT_EQ(TD::Text("T_server"), host);
      EXPECT_EQ(TD::Text("T_to"), "you@example.net");
      EXPECT_EQ(TD::Text("T_subject"), "Hello");
      EXPECT_EQ(TD::Text("T_msg"), "Hi!\nBye");
    }
  });
}

// The port is the text's leading decimal number, in its low 16 bits.
TEST_F(ComposeSend, PortTextIsReadAsADecimalNumberInSixteenBits) {
  struct Case {
    const char* what;
    std::function<std::string(int)> text;  // of the server's port
    bool reachesServer;
  };
  const Case cases[] = {
      {"the number", [](int port) { return std::to_string(port); }, true},
      {"letters after it", [](int port) { return std::to_string(port) + "abc"; }, true},
      {"beyond 65535", [](int port) { return std::to_string(port + 65536); }, true},
      {"negative", [](int port) { return "-" + std::to_string(65536 - port); }, true},
      {"empty: port 0", [](int) { return std::string(); }, false},
      {"no digits: port 0", [](int) { return std::string("abc"); }, false},
  };
  Start();
  Run([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ScriptedSmtpServer server(SmtpScript::Successful());
      Fill("127.0.0.1", c.text(server.Port()));
      if (c.reachesServer) {
        SendUntil("B_send", "Your Email has been sent", kSuccess);
      } else {
        SendUntil("B_send", "Connection to host failed", kFailure);
        EXPECT_FALSE(server.Accepted());
      }
    }
  });
}

// "encoding" picks the character set of From, To, Subject and the text;
// 10 sends them as typed. An index beyond the table, which only a damaged
// settings file holds, sends them as typed too.
TEST_F(ComposeSend, EncodingOfTheSettingsConvertsTheTexts) {
  struct Case {
    int32 encoding;
    std::string subject, body;  // on the wire
  };
  const Case cases[] = {
      {0, "caf\xE9", "cr\xE8me"},
      {10, "caf\xC3\xA9", "cr\xC3\xA8me"},
      {14, "caf\xC3\xA9", "cr\xC3\xA8me"},
      {-1, "caf\xC3\xA9", "cr\xC3\xA8me"},
      {1000000, "caf\xC3\xA9", "cr\xC3\xA8me"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    BMessage settings(MSG_SETTINGS);
    settings.AddInt32("encoding", c.encoding);
    WriteSettings(settings);
    ScriptedSmtpServer server(SmtpScript::Successful());
    Start();
    Run([&] {
      Fill("127.0.0.1", std::to_string(server.Port()), "you@example.net", "caf\xC3\xA9", "cr\xC3\xA8me");
      SendUntil("B_send", "Your Email has been sent", kSuccess);
    });
    End();
    const std::string received = server.Received();
    EXPECT_NE(received.find("Subject: " + c.subject + "\r\n\r\n" + c.body + "\r\n.\r\n"), std::string::npos)
        << received;
  }
}

TEST_F(ComposeSend, SendAndQuitEndsTheProgramAfterASuccess) {
  ScriptedSmtpServer server(SmtpScript::Successful());
  Start();
  EXPECT_EQ(Run([&] {
              Fill("127.0.0.1", std::to_string(server.Port()));
              ASSERT_TRUE(TD::Press("B_send_quit"));
              EXPECT_TRUE(WaitForEnd()) << "the program ends by itself";
            }),
            B_OK);
  End();
  EXPECT_NE(server.Received().find("QUIT\r\n"), std::string::npos);
  EXPECT_TRUE(StoredSettings().HasField("WindowFrame")) << "the settings are written at exit";
}

TEST_F(ComposeSend, SendAndQuitKeepsTheProgramAfterAFailure) {
  ScriptedSmtpServer refusing(RefusingAt(2, "550 5.1.1 no such user\r\n"));
  Start();
  Run([&] {
    Fill("127.0.0.1", std::to_string(ClosedPort()));
    SendUntil("B_send_quit", "Connection to host failed", kFailure);
    Fill("127.0.0.1", std::to_string(refusing.Port()));
    SendUntil("B_send_quit", "Message error from server", kFailure);
    ASSERT_TRUE(TD::WaitFor([] {
      AlertReading alert;
      return TD::FindAlert(&alert);
    }));
    ASSERT_TRUE(TD::AnswerAlert(0));
    TD::WaitFor([] { return false; }, 200);
    EXPECT_TRUE(App()->IsRunning());
    EXPECT_TRUE(WaitForText("T_to", "you@example.net"));
    EXPECT_TRUE(WaitLocked(Window(), [] { return true; })) << "the window is still there";
  });
  End();
  EXPECT_TRUE(fHome.ReadFile(kSettingsFile).size() > 0);
}

}  // namespace
