// The fixture of sends from the compose form: the form typed as a user
// would, and a send followed on the status bar until it ends.
#pragma once

#include <string>
#include <vector>

#include "platform/net/BNetEndpoint.h"
#include "tests/support/StatusBarHistory.h"
#include "tests/support/TestDriver.h"
#include "tests/support/VelmoFixture.h"

inline const rgb_color kWorking = make_color(50, 255, 150);
inline const rgb_color kSuccess = make_color(50, 150, 255);
inline const rgb_color kFailure = make_color(255, 100, 100);
inline constexpr char kBar[] = "SB_status_sent";

inline rgb_color Opaque(rgb_color color) { return make_color(color.red, color.green, color.blue); }

class ComposeSend : public VelmoFixture {
 protected:
  void TearDown() override {
    BNetEndpoint::SetDefaultTimeouts(BNetEndpoint::kConnectTimeout, BNetEndpoint::kReceiveTimeout);
  }

  // Types the whole form, as a user would, once the first texts are in.
  void Fill(const std::string& server, const std::string& port, const char* to = "you@example.net",
            const char* subject = "Hello", const char* body = "Hi!\nBye") {
    ASSERT_TRUE(WaitForText("T_from", kSender));
    ASSERT_TRUE(TestDriver::Type("T_server", server.c_str()));
    ASSERT_TRUE(TestDriver::Type("T_port", port.c_str()));
    ASSERT_TRUE(TestDriver::Type("T_to", to));
    ASSERT_TRUE(TestDriver::Type("T_subject", subject));
    ASSERT_TRUE(TestDriver::Type("T_msg", body));
  }

  // Presses `button` and waits until the send has ended in `trailing`
  // with the bar in `color`; returns what the bar went through.
  std::vector<StatusBarReading> SendUntil(const char* button, const char* trailing, rgb_color color) {
    StatusBarHistory history(kBar);
    EXPECT_TRUE(TestDriver::Press(button));
    EXPECT_TRUE(TestDriver::WaitFor([&] {
      const std::vector<StatusBarReading> states = history.States();
      bool started = false;
      for (const StatusBarReading& state : states) started |= state.color == Opaque(kWorking);
      return started && states.back().trailingText == trailing && states.back().color == Opaque(color);
    })) << "the bar shows " << history.States().back().trailingText;
    return history.States();
  }
};

