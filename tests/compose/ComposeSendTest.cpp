// SPDX-License-Identifier: MIT
// Sends from the compose form of the running program, against the scripted
// SMTP server on loopback: the status bar at every step, the bytes on the
// wire, every failure with its text and alert, the port text, the
// character set, and send-and-quit.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/CommandCodes.h"
#include "common/SettingsKeys.h"
#include "compose/VelmoView.h"
#include "compose/VelmoWindow.h"
#include "platform/net/BNetEndpoint.h"
#include "tests/support/ComposeSendFixture.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/ScriptedSmtpServer.h"

using namespace std::chrono_literals;

namespace {
using TD = TestDriver;

const char kGreeting[] = "220 test.example ESMTP ready\r\n";
const char kHelo[] = "HELO velmo.localdomain\r\n";

// The server's replies up to and including the one to the command at
// `step`, which is `refusal`; after it the server waits for the client to
// close.
SmtpScript RefusingAt(SmtpScript::Command step, const std::string& refusal) {
  // After a refusal the client still sends QUIT; the last AwaitLine takes it, so that the case
  // stays a refusal and does not become one of a server that closes first.
  return SmtpScript::SuccessfulUntil(step).Send(refusal).AwaitLine();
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
    // Each change of one property is a state of its own. The history starts before the press, so
    // the first row is the idle bar; then the colour changes before the label does, and at the end
    // the colour turns to success while the text still says QUIT. The eight steps are 12.5 apart:
    // QUIT is the seventh, 7 x 12.5 = 87.5.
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
    // Fatal, because the loop below indexes `want` by the positions of the states.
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
    // The whole conversation as one string, so a missing, doubled or reordered command fails too.
    // Date and Message-ID can be literals because the clock and the random part have to be fixed
    // in these tests.
    EXPECT_EQ(server.Received(),
              "HELO velmo.localdomain\r\n"
              "MAIL FROM:<me@example.org>\r\n"
              "RCPT TO:<you@example.net>\r\n"
              "DATA\r\n"
              "Date: Tue, 22 Dec 2026 08:42:44 +0100\r\n"
              "From: me@example.org\r\n"
              "To: you@example.net\r\n"
              "Subject: Hello\r\n"
              "Message-ID: <20261222084244.0123456789abcdef@example.org>\r\n"
              "MIME-Version: 1.0\r\n"
              "Content-Type: text/plain; charset=UTF-8\r\n"
              "Content-Transfer-Encoding: 7bit\r\n"
              "\r\n"
              "Hi!\r\n"
              "Bye\r\n"
              ".\r\n"
              "QUIT\r\n");
    AlertReading alert;
    EXPECT_FALSE(TD::FindAlert(&alert));
  });
}

TEST_F(ComposeSend, EachFailureStopsWithItsTextAndLeavesTheFormAsItWas) {
  // Waiting 300 ms for a reply keeps the mute server's case short. The setter is static, so the
  // values would outlive this test; TearDown puts the defaults back.
  BNetEndpoint::SetDefaultTimeouts(2s, 300ms);
  struct Case {
    const char* what;
    SmtpScript script;  // played by a server at a fresh port
    const char* host;   // "" for the scripted server
    bool closedPort;    // connect to a port nobody listens on
    const char* trailing;
    float value;
    const char* alert;  // nullptr: none
    const char* title = "Server error !";
  };
  const char* closed = "The server closed the connection";
  // Replies that never end, faster than any wait: one endless line, and
  // continuation lines without a last one.
  const std::string endlessLine = "220 " + std::string(2 * 1024 * 1024, 'x');
  // Each piece has 4 + 1000 + 2 = 1006 bytes, so the loop adds 2085 of them to pass 2 MiB. A limit
  // on the length of one line would not stop this reply; the limit has to hold for the reply as a
  // whole.
  std::string endlessLines;
  while (endlessLines.size() < 2 * 1024 * 1024) endlessLines += "220-" + std::string(1000, 'x') + "\r\n";
  const char* tooLong = "The server's reply is too long";
  // The value tells how far the send got: failures in the greeting stay at 25, the step of the
  // connection, and a refused DATA and a refused message both stay at 75. The server's words
  // appear in the alert with \n for \r\n, below the "Server error !" line. The empty script `{}`
  // is a server that says nothing; in the first two rows nothing connects to it.
  const Case cases[] = {
      {"unresolvable host", {}, "nohost.invalid", false, "Unable to resolve host", 12.5, nullptr},
      {"connection refused", {}, "", true, "Connection to host failed", 25, nullptr},
      {"mute server", {}, "", false, "The server is mute", 25, nullptr},
      {"closed at once", SmtpScript().Close(), "", false, closed, 25, closed, "Sending failed"},
      {"endless greeting line", SmtpScript().Send(endlessLine).AwaitLine(), "", false, tooLong, 25, nullptr},
      {"endless greeting lines", SmtpScript().Send(endlessLines).AwaitLine(), "", false, tooLong, 25,
       nullptr},
      {"HELO refused", RefusingAt(SmtpScript::kHelo, "501 5.5.4 bad\r\n"), "", false,
       "Message error from server", 37.5, "Server error !\n\n501 5.5.4 bad\n"},
      {"MAIL FROM refused", RefusingAt(SmtpScript::kMailFrom, "553 5.1.8 no\r\n"), "", false,
       "Message error from server", 50, "Server error !\n\n553 5.1.8 no\n"},
      {"closed after MAIL FROM", SmtpScript::SuccessfulUntil(SmtpScript::kMailFrom).Close(), "", false,
       closed, 50, closed, "Sending failed"},
      {"RCPT TO refused",
       RefusingAt(SmtpScript::kRcptTo, "550-5.1.1 no such user\r\n550 5.1.1 try again\r\n"), "", false,
       "Message error from server", 62.5, "Server error !\n\n550-5.1.1 no such user\n550 5.1.1 try again\n"},
      {"DATA refused", RefusingAt(SmtpScript::kData, "554 5.5.1 no data\r\n"), "", false,
       "Message error from server", 75, "Server error !\n\n554 5.5.1 no data\n"},
      {"message refused", RefusingAt(SmtpScript::kMessage, "552 5.3.4 too big\r\n"), "", false,
       "Message error from server", 75, "Server error !\n\n552 5.3.4 too big\n"},
  };
  Start();
  Run([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ScriptedSmtpServer server(c.script);
      const std::string host = *c.host ? c.host : "127.0.0.1";
      const RefusingPort refusingPort;
      Fill(host, std::to_string(c.closedPort ? refusingPort.Port() : server.Port()));
      const std::vector<StatusBarReading> states = SendUntil("B_send", c.trailing, kFailure);
      EXPECT_EQ(states.back().value, c.value);
      EXPECT_EQ(states.back().label, "Sending message");
      EXPECT_EQ(states.back().text, "");

      AlertReading alert;
      if (c.alert) {
        ASSERT_TRUE(TD::WaitFor([&] { return TD::FindAlert(&alert); }));
        EXPECT_EQ(alert.title, c.title);
        EXPECT_EQ(alert.text, c.alert);
        EXPECT_EQ(alert.type, B_STOP_ALERT);
        EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
        ASSERT_TRUE(TD::AnswerAlert(0));
        EXPECT_TRUE(TD::WaitFor([&] { return !TD::FindAlert(&alert); }));
      } else {
        // The condition cannot become true, so this is a plain pause of the full time: an alert
        // that opens a little late is still seen.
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

// A refusal ends the conversation at once: the server has its QUIT while
// the alert is still open, not only once the user closes it.
TEST_F(ComposeSend, ARefusalSaysQuitBeforeTheAlertIsClosed) {
  ScriptedSmtpServer server(SmtpScript::SuccessfulUntil(SmtpScript::kRcptTo)
                                .Send("550 5.1.1 no such user\r\n")
                                .AwaitLine()
                                .Send("221 2.0.0 Bye\r\n"));
  Start();
  Run([&] {
    Fill("127.0.0.1", std::to_string(server.Port()));
    SendUntil("B_send", "Message error from server", kFailure);
    AlertReading alert;
    ASSERT_TRUE(TD::WaitFor([&] { return TD::FindAlert(&alert); }));
    // The order of the steps is the test: the QUIT is looked for while the alert found above is
    // still unanswered.
    EXPECT_TRUE(TD::WaitFor([&] { return server.ReceivedSoFar().find("QUIT\r\n") != std::string::npos; }))
        << server.ReceivedSoFar();
    ASSERT_TRUE(TD::AnswerAlert(0));
    EXPECT_EQ(server.Received(),
              std::string(kHelo) + "MAIL FROM:<me@example.org>\r\nRCPT TO:<you@example.net>\r\nQUIT\r\n");
  });
}

// The port is the text's leading decimal number, in its low 16 bits.
TEST_F(ComposeSend, PortTextIsReadAsADecimalNumberInSixteenBits) {
  struct Case {
    const char* what;
    std::function<std::string(int)> text;  // of the server's port
    bool reachesServer;
  };
  // With the server on port 40000, the third case types 105536, and 105536 - 65536 = 40000. The
  // fourth types -25536, whose low 16 bits are 65536 - 25536 = 40000 again. Empty text and plain
  // letters give 0, where the connection must fail.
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

// "encoding" picks the character set of the subject and the text, which
// the message declares; 10, and an index beyond the table (which only a
// damaged settings file holds), send them as typed, declared UTF-8.
TEST_F(ComposeSend, EncodingOfTheSettingsConvertsAndDeclaresTheTexts) {
  struct Case {
    int32 encoding;
    std::string charset, subject, body;  // on the wire
  };
  // The same text is typed for each row: é is the single byte E9 in ISO-8859-1 and the two bytes
  // C3 A9 in UTF-8. The subject goes as an encoded word that names its set, the body as
  // quoted-printable, where è becomes =E8 or =C3=A8.
  const Case cases[] = {
      {0, "ISO-8859-1", "=?ISO-8859-1?Q?caf=E9?=", "cr=E8me"},
      {10, "UTF-8", "=?UTF-8?Q?caf=C3=A9?=", "cr=C3=A8me"},
      {14, "UTF-8", "=?UTF-8?Q?caf=C3=A9?=", "cr=C3=A8me"},
      {-1, "UTF-8", "=?UTF-8?Q?caf=C3=A9?=", "cr=C3=A8me"},
      {1000000, "UTF-8", "=?UTF-8?Q?caf=C3=A9?=", "cr=C3=A8me"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    // The settings file has to be in place before Start, so the program is started anew for each
    // row, and End has to come before the next row writes: the program writes its settings at
    // exit.
    BMessage settings(MSG_SETTINGS);
    settings.AddInt32(kEncodingKey.name, c.encoding);
    WriteSettings(settings);
    ScriptedSmtpServer server(SmtpScript::Successful());
    Start();
    Run([&] {
      // These are the UTF-8 bytes of é and è. A hex escape in C++ runs on over every hex digit
      // that follows; here the end of the string and the letter m stop it.
      Fill("127.0.0.1", std::to_string(server.Port()), "you@example.net", "caf\xC3\xA9", "cr\xC3\xA8me");
      SendUntil("B_send", "Your Email has been sent", kSuccess);
    });
    End();
    EXPECT_EQ(server.Received(), std::string(kHelo) +
                                     "MAIL FROM:<me@example.org>\r\nRCPT TO:<you@example.net>\r\nDATA\r\n" +
                                     Header(kSender, "you@example.net", c.subject, "example.org",
                                            c.charset.c_str(), "quoted-printable") +
                                     c.body + "\r\n.\r\nQUIT\r\n");
  }
}

// The envelope and the header block for the ways From and To are typed.
TEST_F(ComposeSend, EnvelopeAndHeaderForEachWayOfTypingTheAddresses) {
  struct Case {
    const char* what;
    const char* from;
    const char* to;
    // One entry for each RCPT TO the server will see, not for each address typed: the refused row
    // has three addresses and two entries.
    std::vector<bool> recipientAccepted;
    std::string wire;  // after HELO
    const char* trailing;
    const char* alert;  // nullptr: none
  };
  const std::string ok = "Hi!\r\nBye\r\n.\r\nQUIT\r\n";
  const Case cases[] = {
      {"a display name",
       "Jan Kowalski <jan@example.org>",
       "you@example.net",
       {true},
       "MAIL FROM:<jan@example.org>\r\nRCPT TO:<you@example.net>\r\nDATA\r\n" +
           Header("Jan Kowalski <jan@example.org>", "you@example.net", "Hello", "example.org") + ok,
       "Your Email has been sent",
       nullptr},
      {"an empty From: the null path",
       "",
       "you@example.net",
       {true},
       "MAIL FROM:<>\r\nRCPT TO:<you@example.net>\r\nDATA\r\n" +
           Header("", "you@example.net", "Hello", "velmo.localdomain") + ok,
       "Your Email has been sent",
       nullptr},
      {"three recipients",
       "me@example.org",
       "a@x.org, Bo <b@y.org>,\"C, D\" <c@z.org>",
       {true, true, true},
       "MAIL FROM:<me@example.org>\r\nRCPT TO:<a@x.org>\r\nRCPT TO:<b@y.org>\r\nRCPT "
       "TO:<c@z.org>\r\nDATA\r\n" +
           Header(kSender, "a@x.org, Bo <b@y.org>, \"C, D\" <c@z.org>", "Hello", "example.org") + ok,
       "Your Email has been sent",
       nullptr},
      // A name that holds an address or a colon goes quoted: no reader
      // takes a part of it for an address of its own.
      {"names with signs that only quotes may hold",
       "Kowalski, Jan <jan@example.org>",
       "you@example.org  RCPT TO:<evil@x>",
       {true},
       "MAIL FROM:<jan@example.org>\r\nRCPT TO:<evil@x>\r\nDATA\r\n" +
           Header("\"Kowalski, Jan\" <jan@example.org>", "\"you@example.org  RCPT TO:\" <evil@x>", "Hello",
                  "example.org") +
           ok,
       "Your Email has been sent",
       nullptr},
      {"three recipients, the second refused",
       "me@example.org",
       "a@x.org, Bo <b@y.org>, c@z.org",
       {true, false},
       "MAIL FROM:<me@example.org>\r\nRCPT TO:<a@x.org>\r\nRCPT TO:<b@y.org>\r\nQUIT\r\n",
       "Message error from server",
       "Server error !\n\n550 5.1.1 <b@y.org>: no such user\n"},
  };
  Start();
  Run([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SmtpScript script;
      script.Send(kGreeting).AwaitLine().Send("250 test.example\r\n").AwaitLine().Send("250 2.1.0 Ok\r\n");
      for (const bool accepted : c.recipientAccepted)
        script.AwaitLine().Send(accepted ? "250 2.1.5 Ok\r\n" : "550 5.1.1 <b@y.org>: no such user\r\n");
      if (c.recipientAccepted.back())
        script.AwaitLine()
            .Send("354 Go ahead\r\n")
            .AwaitDataEnd()
            .Send("250 2.0.0 Queued\r\n")
            .AwaitLine()
            .Send("221 Bye\r\n");
      ScriptedSmtpServer server(script);
      Fill("127.0.0.1", std::to_string(server.Port()), c.to, "Hello", "Hi!\nBye", c.from);
      SendUntil("B_send", c.trailing, c.alert ? kFailure : kSuccess);
      AlertReading alert;
      if (c.alert) {
        ASSERT_TRUE(TD::WaitFor([&] { return TD::FindAlert(&alert); }));
        EXPECT_EQ(alert.text, c.alert);
        ASSERT_TRUE(TD::AnswerAlert(0));
        EXPECT_TRUE(TD::WaitFor([&] { return !TD::FindAlert(&alert); }));
      }
      EXPECT_EQ(server.Received(), kHelo + c.wire);
    }
  });
}

// An address that cannot go into the envelope stops the send before it
// connects: nothing reaches the server, and no alert opens.
TEST_F(ComposeSend, RefusedAddressesStopBeforeAnyByteIsSent) {
  struct Case {
    const char* from;
    const char* to;
    const char* trailing;
  };
  // Empty parts of the list are skipped, so commas and blanks count as no recipient. "Bo <>" alone
  // is also no recipient, but next to a real address it is an error. The other rows have a bracket
  // that is not closed, one inside another, or a closing one without its opening; the last has the
  // fault in From.
  const Case cases[] = {
      {"me@example.org", "", "No recipient"},
      {"me@example.org", " ,  , ", "No recipient"},
      {"me@example.org", "Bo <>", "No recipient"},
      {"me@example.org", "a@x.org, Bo <b@y.org", "Invalid address"},
      {"me@example.org", "a@x.org, <b<c>@y.org>", "Invalid address"},
      {"me@example.org", "a@x.org, Bo <>", "Invalid address"},
      {"me@example.org", "a@x.org>", "Invalid address"},
      {"Jan <jan@example.org", "a@x.org", "Invalid address"},
  };
  Start();
  Run([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.from) + " / " + c.to);
      ScriptedSmtpServer server(SmtpScript::Successful());
      Fill("127.0.0.1", std::to_string(server.Port()), c.to, "Hello", "Hi!\nBye", c.from);
      StatusBarHistory history(kBar);
      ASSERT_TRUE(TD::Press("B_send"));
      // More than one state is required because the same words can be left from the case before:
      // the first three rows all end in "No recipient".
      ASSERT_TRUE(TD::WaitFor([&] {
        const std::vector<StatusBarReading> states = history.States();
        return states.size() > 1 && states.back().trailingText == c.trailing;
      }));
      const std::vector<StatusBarReading> states = history.States();
      EXPECT_EQ(states.back().color, Opaque(kFailure));
      // The first step would put 12.5 on the bar, so 0 shows that the address check comes before
      // the host is resolved.
      EXPECT_EQ(states.back().value, 0);
      EXPECT_EQ(states.back().label, "Sending message");
      AlertReading alert;
      EXPECT_FALSE(TD::FindAlert(&alert)) << alert.text;
      EXPECT_FALSE(server.Accepted());
      EXPECT_EQ(TD::Text("T_to"), c.to);
    }
  });
}

// A text that the chosen set cannot write is never sent with substitutes:
// the user sends it as UTF-8 or not at all, and the stored choice stays.
TEST_F(ComposeSend, CharactersTheSetLacksAskBeforeSending) {
  BMessage settings(MSG_SETTINGS);
  settings.AddInt32(kEncodingKey.name, 0);
  WriteSettings(settings);
  Start();
  Run([&] {
    // The answers are numbered as the buttons are: 0 is Cancel, 1 sends as UTF-8. Cancel is tried
    // first and must leave the program ready to ask again for the same text.
    for (const int32 button : {0, 1}) {
      SCOPED_TRACE(button);
      ScriptedSmtpServer server(SmtpScript::Successful());
      // One euro sign in the subject and two in the body make the 3 characters of the alert. The é
      // is not counted, since ISO-8859-1 has it.
      Fill("127.0.0.1", std::to_string(server.Port()), "you@example.net", "5 \xE2\x82\xAC",
           "\xE2\x82\xAC\xE2\x82\xAC caf\xC3\xA9");
      StatusBarHistory history(kBar);
      ASSERT_TRUE(TD::Press("B_send"));
      AlertReading alert;
      ASSERT_TRUE(TD::WaitFor([&] { return TD::FindAlert(&alert); }));
      EXPECT_EQ(alert.title, "Characters missing");
      EXPECT_EQ(alert.text,
                "3 characters of this mail cannot be written in ISO-8859-1.\n\n"
                "Send the mail as UTF-8, which can write every character?");
      EXPECT_EQ(alert.type, B_WARNING_ALERT);
      EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Cancel", "Send as UTF-8"}));
      EXPECT_EQ(alert.defaultButton, 1);
      EXPECT_FALSE(server.Accepted()) << "asked before connecting";
      ASSERT_TRUE(TD::AnswerAlert(button));
      if (button == 0) {
        ASSERT_TRUE(TD::WaitFor([&] { return history.States().back().trailingText == "Not sent"; }));
        EXPECT_EQ(history.States().back().color, Opaque(kFailure));
        EXPECT_FALSE(server.Accepted());
      } else {
        ASSERT_TRUE(
            TD::WaitFor([&] { return history.States().back().trailingText == "Your Email has been sent"; }));
        // The subject is five bytes in UTF-8, 35 20 E2 82 AC, and two of them are plain ASCII; it
        // is expected as a base64 word. The subject café of the encoding test, with three plain
        // bytes out of five, goes out in the Q form instead.
        EXPECT_EQ(server.ReceivedMessage(), Header(kSender, "you@example.net", "=?UTF-8?B?NSDigqw=?=",
                                                   "example.org", "UTF-8", "quoted-printable") +
                                                "=E2=82=AC=E2=82=AC caf=C3=A9\r\n.\r\n");
      }
    }
    // The last round sent as UTF-8, so this checks that the answer held for one mail and did not
    // change the setting.
    Locked([&] { EXPECT_EQ(View()->fConfig->FindInt32(kEncodingKey.name), 0); });
  });
}

// The alert names the set as the label and as mail programs name it.
TEST_F(ComposeSend, CharactersMissingNamesTheSetByItsMimeNameToo) {
  BMessage settings(MSG_SETTINGS);
  settings.AddInt32("encoding", 13);
  WriteSettings(settings);
  Start();
  Run([&] {
    ScriptedSmtpServer server(SmtpScript::Successful());
    Fill("127.0.0.1", std::to_string(server.Port()), "you@example.net", "5 \xE2\x82\xAC", "Hi!");
    ASSERT_TRUE(TD::Press("B_send"));
    AlertReading alert;
    ASSERT_TRUE(TD::WaitFor([&] { return TD::FindAlert(&alert); }));
    EXPECT_EQ(alert.title, "Characters missing");
    // The single missing character is the euro sign of the subject; the body has none, so the text
    // takes the singular. The set's label is followed by its MIME name in brackets, while
    // ISO-8859-1 in the test above stands alone.
    EXPECT_EQ(alert.text,
              "1 character of this mail cannot be written in Extended Unix Code (EUC-JP).\n\n"
              "Send the mail as UTF-8, which can write every character?");
    ASSERT_TRUE(TD::AnswerAlert(0));
    EXPECT_TRUE(TD::WaitFor([&] { return !TD::FindAlert(&alert); }));
  });
}

// A link whose address hides a command behind a line end fills To with
// the address alone, and the mail goes there.
TEST_F(ComposeSend, ALinkWithALineEndInItsAddressSendsToTheAddressBeforeIt) {
  ScriptedSmtpServer server(SmtpScript::Successful());
  Start();
  Run([&] {
    // Different texts are typed first, so the ones checked later must come from the link.
    Fill("127.0.0.1", std::to_string(server.Port()), "typed@example.net", "Typed", "Typed");
    BMessage link(MSG_ARGUMENT);
    link.AddString("Argument", "mailto:you@example.org%0D%0ARCPT%20TO:%3Cevil@x%3E?subject=Hello&body=Hi!");
    Window()->PostMessage(&link);
    // The message is posted and handled in the window's own thread, so To is read after the new
    // subject has shown that the link was taken.
    ASSERT_TRUE(WaitForText("T_subject", "Hello"));
    EXPECT_EQ(TD::Text("T_to"), "you@example.org");
    SendUntil("B_send", "Your Email has been sent", kSuccess);
    // Comparing the whole conversation proves that there is exactly one RCPT TO.
    EXPECT_EQ(server.Received(),
              std::string(kHelo) + "MAIL FROM:<me@example.org>\r\nRCPT TO:<you@example.org>\r\nDATA\r\n" +
                  Header(kSender, "you@example.org", "Hello", "example.org") + "Hi!\r\n.\r\nQUIT\r\n");
  });
}

// A link that replaces the form after a send leaves no word of that send
// in the status bar: the new mail has not been sent.
TEST_F(ComposeSend, ALinkAfterASendPutsTheStatusBarBackToIdle) {
  ScriptedSmtpServer server(SmtpScript::Successful());
  Start();
  Run([&] {
    Fill("127.0.0.1", std::to_string(server.Port()));
    SendUntil("B_send", "Your Email has been sent", kSuccess);
    BMessage link(MSG_ARGUMENT);
    link.AddString("Argument", "mailto:next@example.org?subject=Next");
    Window()->PostMessage(&link);
    ASSERT_TRUE(WaitForText("T_subject", "Next"));
    StatusBarReading reading;
    // The idle state is the first row of the whole send's table: "Sending indicator", no texts,
    // value 0. A finished send leaves the value at 100, so a bar that was not reset cannot pass.
    EXPECT_TRUE(TD::WaitFor([&] {
      return TD::ReadStatusBar("SB_status_sent", &reading) && reading.label == "Sending indicator" &&
             reading.trailingText.empty() && reading.text.empty() && reading.value == 0;
    })) << reading.label
        << " | " << reading.text << " | " << reading.trailingText << " | " << reading.value;
  });
}

TEST_F(ComposeSend, SendAndQuitEndsTheProgramAfterASuccess) {
  ScriptedSmtpServer server(SmtpScript::Successful());
  Start();
  // Run has to return B_OK, and the lambda waits for the end instead of asking for it, so a
  // program that stayed open fails here.
  EXPECT_EQ(Run([&] {
              Fill("127.0.0.1", std::to_string(server.Port()));
              ASSERT_TRUE(TD::Press("B_send_quit"));
              EXPECT_TRUE(WaitForEnd()) << "the program ends by itself";
            }),
            B_OK);
  End();
  // The program must not end in the middle of the conversation: the QUIT has to have arrived.
  EXPECT_NE(server.Received().find("QUIT\r\n"), std::string::npos);
  EXPECT_TRUE(StoredSettings().HasField(kWindowFrameKey.name)) << "the settings are written at exit";
}

TEST_F(ComposeSend, SendAndQuitKeepsTheProgramAfterAFailure) {
  const RefusingPort refusingPort;
  // The two failures differ in what follows: a refused connection opens no alert, a refused
  // recipient opens one that has to be answered.
  ScriptedSmtpServer refusing(RefusingAt(SmtpScript::kRcptTo, "550 5.1.1 no such user\r\n"));
  Start();
  Run([&] {
    Fill("127.0.0.1", std::to_string(refusingPort.Port()));
    SendUntil("B_send_quit", "Connection to host failed", kFailure);
    Fill("127.0.0.1", std::to_string(refusing.Port()));
    SendUntil("B_send_quit", "Message error from server", kFailure);
    ASSERT_TRUE(TD::WaitFor([] {
      AlertReading alert;
      return TD::FindAlert(&alert);
    }));
    ASSERT_TRUE(TD::AnswerAlert(0));
    // A pause of the full time, since the condition stays false: a program that quits by mistake
    // gets the time to do so before IsRunning is asked.
    TD::WaitFor([] { return false; }, 200);
    EXPECT_TRUE(App()->IsRunning());
    EXPECT_TRUE(WaitForText("T_to", "you@example.net"));
    EXPECT_TRUE(WaitLocked(Window(), [] { return true; })) << "the window is still there";
  });
  End();
  // This time the program did not end by itself, and its settings must be written all the same.
  EXPECT_TRUE(fHome.ReadFile(kSettingsFile).size() > 0);
}

}  // namespace
