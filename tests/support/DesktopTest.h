// SPDX-License-Identifier: MIT
// The set-up of every end-to-end test of velmo: a temporary home whose
// msmtp configuration gives the sender and the server host, a private X
// server, and a real SMTP server; and the steps a person takes in the
// compose window, at the places its widgets have in a window of the
// default frame (466 by 499, the compose view below the 19-pixel menu bar).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/RealSmtpServer.h"
#include "tests/support/RunningVelmo.h"
#include "tests/support/TempHome.h"
#include "tests/support/XServer.h"

class DesktopTest : public ::testing::Test {
 protected:
  using Milliseconds = std::chrono::milliseconds;

  struct Point {
    int x, y;
  };
  struct Colour {
    int red, green, blue;
  };

  // What the msmtp configuration names.
  static constexpr char kSender[] = "me@example.org";
  static constexpr char kServerHost[] = "127.0.0.1";

  // Inside the text boxes and buttons, in the main window's client area.
  static constexpr Point kFromField{200, 33};
  static constexpr Point kToField{200, 55};
  static constexpr Point kSubjectField{200, 77};
  static constexpr Point kPortField{443, 99};
  static constexpr Point kMessageText{200, 269};
  static constexpr Point kSendButton{170, 483};
  static constexpr Point kSendAndQuitButton{402, 483};
  // The "File" menu in the menu bar, and its "Quit" item once it is open.
  static constexpr Point kFileMenu{15, 8};
  static constexpr Point kQuitItem{47, 51};
  // Near the two ends of the status bar's bar: a send that gets anywhere
  // colours the first, only a full bar the second.
  static constexpr Point kBarStart{8, 460};
  static constexpr Point kBarEnd{455, 460};

  // The status bar's colours after a send.
  static constexpr Colour kSuccessColour{50, 150, 255};
  static constexpr Colour kFailureColour{255, 100, 100};

  // Generous bounds: ctest runs many of these at once.
  static constexpr std::chrono::seconds kBound{60};

  void SetUp() override;

  // Starts the real velmo with these arguments; the caller waits for its window.
  std::unique_ptr<RunningVelmo> StartVelmo(const std::vector<std::string>& arguments = {}) const;
  // Runs a later `velmo ARGUMENTS` to its end, at most kBound.
  ChildProcess::Result LaunchAgain(const std::vector<std::string>& arguments) const;

  // Clicks into the text at point and types text over it.
  static ::testing::AssertionResult Enter(const RunningVelmo& velmo, Point point, const std::string& text);
  // Replaces the message text with these lines, pressing Return between them.
  static ::testing::AssertionResult EnterMessage(const RunningVelmo& velmo,
                                                 const std::vector<std::string>& lines);
  // Puts a port into the Port field; the Server field already names the
  // host of the msmtp configuration.
  static ::testing::AssertionResult UsePort(const RunningVelmo& velmo, uint16 port);
  static ::testing::AssertionResult Press(const RunningVelmo& velmo, Point button);
  // Opens the File menu and, once it shows, clicks Quit, as a person would.
  static ::testing::AssertionResult ChooseQuit(RunningVelmo& velmo);
  // Waits until the bar shows colour at point, as a person sees it on screen.
  static ::testing::AssertionResult WaitForBar(const RunningVelmo& velmo, Point point, Colour colour);
  // Polls condition until it holds or bound has passed.
  static bool WaitUntil(const std::function<bool()>& condition, Milliseconds bound = kBound);

  // Takes a screenshot of the main window into the build folder (never the
  // checkout) under the test's name, prints where, and returns the path.
  std::string KeepScreenshot(const RunningVelmo& velmo) const;

  // The SMTP server's message index, or one with found false.
  RealSmtpServer::Message Received(int index) const { return fSmtp.WaitForMessage(index, kBound); }
  uint16 SmtpPort() const { return fSmtp.Port(); }
  // The file of the SMTP server's message index (see RealSmtpServer).
  std::string StoredFile(int index) const { return fSmtp.Folder() + "/" + std::to_string(index) + ".eml"; }
  const TempHome& Home() const { return fHome; }

 private:
  TempHome fHome;
  XServer fX;
  RealSmtpServer fSmtp;
};
