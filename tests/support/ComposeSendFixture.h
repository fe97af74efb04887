// SPDX-License-Identifier: MIT
// The fixture of sends from the compose form: the form typed as a user
// would, a send followed on the status bar until it ends, and every
// message stamped with one fixed moment so its header block is known.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "compose/VelmoView.h"
#include "compose/VelmoWindow.h"
#include "delivery/MessageStamp.h"
#include "platform/net/BNetEndpoint.h"
#include "tests/support/StatusBarHistory.h"
#include "tests/support/TestDriver.h"
#include "tests/support/VelmoFixture.h"

inline const rgb_color kWorking = make_color(50, 255, 150);
inline const rgb_color kSuccess = make_color(50, 150, 255);
inline const rgb_color kFailure = make_color(255, 100, 100);
inline constexpr char kBar[] = "SB_status_sent";

// The moment and unique part every send of these tests stamps its message
// with: 2026-12-22 08:42:44 in a zone one hour east of UTC.
inline const MessageStamp kStamp(1797925364, 3600, "20261222084244.0123456789abcdef");

// The header block of a message of these tests.
inline std::string Header(const std::string& from, const std::string& to, const std::string& subject,
                          const std::string& domain, const char* charset = "UTF-8",
                          const char* transfer = "7bit") {
  return "Date: Tue, 22 Dec 2026 08:42:44 +0100\r\n"
         "From:" +
         (from.empty() ? "" : " " + from) +
         "\r\n"
         "To: " +
         to +
         "\r\n"
         "Subject: " +
         subject +
         "\r\n"
         "Message-ID: <20261222084244.0123456789abcdef@" +
         domain +
         ">\r\n"
         "MIME-Version: 1.0\r\n"
         "Content-Type: text/plain; charset=" +
         charset +
         "\r\n"
         "Content-Transfer-Encoding: " +
         transfer +
         "\r\n"
         "\r\n";
}

inline rgb_color Opaque(rgb_color color) { return make_color(color.red, color.green, color.blue); }

class ComposeSend : public VelmoFixture {
 protected:
  void SetUp() override { MessageStamp::Fix(kStamp); }
  void TearDown() override {
    MessageStamp::Fix(std::nullopt);
    BNetEndpoint::SetDefaultTimeouts(BNetEndpoint::kConnectTimeout, BNetEndpoint::kReceiveTimeout);
  }

  // Types the whole form, as a user would, once the first texts are in;
  // from, when given, replaces the sender the msmtp account gave.
  void Fill(const std::string& server, const std::string& port, const char* to = "you@example.net",
            const char* subject = "Hello", const char* body = "Hi!\nBye", const char* from = nullptr) {
    ASSERT_TRUE(WaitForText("T_from", fTypedFrom.value_or(kSender)));
    if (from) {
      ASSERT_TRUE(TestDriver::Type("T_from", from));
      fTypedFrom = from;
    }
    ASSERT_TRUE(TestDriver::Type("T_server", server.c_str()));
    ASSERT_TRUE(TestDriver::Type("T_port", port.c_str()));
    ASSERT_TRUE(TestDriver::Type("T_to", to));
    ASSERT_TRUE(TestDriver::Type("T_subject", subject));
    ASSERT_TRUE(TestDriver::Type("T_msg", body));
  }

  // Presses `button` and waits until the send has ended in `trailing`
  // with the bar in `color` (as long as a loaded machine may take);
  // returns what the bar went through. The display shows one state of
  // the bar a pass, so what the view sets after the outcome (a label) may
  // still come.
  std::vector<StatusBarReading> SendUntil(const char* button, const char* trailing, rgb_color color) {
    StatusBarHistory history(kBar);
    EXPECT_TRUE(TestDriver::Press(button));
    EXPECT_TRUE(TestDriver::WaitFor(
        [&] {
          const std::vector<StatusBarReading> states = history.States();
          bool started = false;
          for (const StatusBarReading& state : states) started |= state.color == Opaque(kWorking);
          return started && states.back().trailingText == trailing && states.back().color == Opaque(color);
        },
        60000))
        << "the bar shows " << history.States().back().trailingText;
    return history.States();
  }

  // The frames of the compose view's children by name (the two menu
  // fields share one: the first is kept), and the window's frame.
  struct Frames {
    BRect window;
    std::map<std::string, BRect> children;
  };
  Frames Now() const {
    Frames frames;
    Locked([&] {
      frames.window = Window()->Frame();
      for (int32 i = View()->CountChildren() - 1; i >= 0; i--)
        frames.children[View()->ChildAt(i)->Name()] = View()->ChildAt(i)->Frame();
    });
    return frames;
  }

  std::optional<std::string> fTypedFrom;  // what Fill last typed into From
};
