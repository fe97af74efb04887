// SPDX-License-Identifier: MIT
// Real drops on the real velmo window under a window manager: a drag
// source of the test's own (XdndSource) speaks XDND with the window as a
// file manager or a browser does, and what the window took is checked in
// the mail a real SMTP server stored.
#include <optional>

#include "tests/support/DesktopTest.h"
#include "tests/support/ParsedMail.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XdndSource.h"

namespace {

class XdndDrop : public DesktopTest {
 protected:
  // The middle of `control` of velmo on the screen, once it shows.
  static std::optional<Point> MiddleOf(const RunningVelmo& velmo, Control control) {
    std::optional<AccessibilityBus::Box> box;
    if (!Eventually([&] {
          return (box = AccessibilityBus::Find(velmo.Pid(), control.role, control.name)).has_value();
        }))
      return std::nullopt;
    return Point{box->x + box->width / 2, box->y + box->height / 2};
  }
  // Sends what the form holds now to `to` and returns the stored mail
  // index as a receiver reads it.
  ParsedMail SendForm(const RunningVelmo& velmo, const char* to, int index) {
    EXPECT_TRUE(Enter(velmo, kToField, to));
    EXPECT_TRUE(UsePort(velmo, SmtpPort()));
    EXPECT_TRUE(Press(velmo, kSendButton));
    EXPECT_TRUE(Received(index).found) << "no mail reached the server";
    return ParsedMail::Read(StoredFile(index));
  }

  WindowManager fManager;
};

// The source itself is checked on what the window took before files could
// be dropped: text, which the message text inserts where it lands.
TEST_F(XdndDrop, TextDroppedOnTheMessageTextIsSentInIt) {
  ASSERT_TRUE(fManager.Running()) << "openbox did not start";
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  const std::optional<Point> text = MiddleOf(*velmo, kMessageText);
  ASSERT_TRUE(text);

  const std::string words = "Dropped from another window, caf\u00e9 included.";
  XdndSource source;
  ASSERT_TRUE(
      source.Drop(text->x, text->y,
                  {{"text/plain;charset=utf-8", words}, {"UTF8_STRING", words}, {"text/plain", words}}));
  EXPECT_FALSE(source.LastConduct().requested.empty()) << "the window never asked for the bytes";

  const ParsedMail mail = SendForm(*velmo, "ann@example.org", 0);
  EXPECT_EQ(mail.content, words + "\r\n");
  EXPECT_TRUE(mail.attachments.empty());
  EXPECT_TRUE(ChildProcess::ExitedCleanly(velmo->Terminate()));
}

}  // namespace
