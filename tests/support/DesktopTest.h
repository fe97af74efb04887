// SPDX-License-Identifier: MIT
// The set-up of every end-to-end test of velmo: a temporary home whose
// msmtp configuration gives the sender and the server host, a private X
// server, a private session bus with the screen reader flag on, and a real
// SMTP server; and the steps a person takes in the compose window. Each
// step finds its control as a screen reader does (by role and accessible
// name over AT-SPI), wherever the desktop's fonts put it, and works it
// with the pointer and the keyboard.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/AccessibilityBus.h"
#include "tests/support/Eventually.h"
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
  // A control as AT-SPI names it: its role and its accessible name.
  struct Control {
    const char* role;
    const char* name;
  };
  // Which end of the status bar's bar: a send that gets anywhere colours
  // the start, only a full bar the end.
  enum class BarEnd { kStart, kEnd };

  // What the msmtp configuration names.
  static constexpr char kSender[] = "me@example.org";
  static constexpr char kServerHost[] = "127.0.0.1";

  // The controls of the main window, and the File menu's Quit.
  static constexpr Control kFromField{"text", "From"};
  static constexpr Control kToField{"text", "To"};
  static constexpr Control kSubjectField{"text", "Subject"};
  static constexpr Control kPortField{"text", "Port"};
  static constexpr Control kMessageText{"text", "Message"};
  static constexpr Control kSendButton{"push button", "Send"};
  static constexpr Control kSendAndQuitButton{"push button", "Send and quit"};
  static constexpr Control kFileMenu{"menu item", "File"};
  static constexpr Control kQuitItem{"menu item", "Quit"};
  static constexpr Control kBar{"progress bar", "Send progress"};

  // The status bar's colours after a send.
  static constexpr Colour kSuccessColour{50, 150, 255};
  static constexpr Colour kFailureColour{255, 100, 100};

  // Generous bounds: ctest runs many of these at once.
  static constexpr Milliseconds kBound = kEventuallyBound;

  void SetUp() override;

  // Starts the real velmo with these arguments; the caller waits for its window.
  std::unique_ptr<RunningVelmo> StartVelmo(const std::vector<std::string>& arguments = {}) const;
  // Runs a later `velmo ARGUMENTS` to its end, at most kBound, with the
  // "NAME=value" variables of `extra` in its environment.
  ChildProcess::Result LaunchAgain(const std::vector<std::string>& arguments,
                                   const std::vector<std::string>& extra = {}) const;

  // Waits until process pid shows control and clicks its middle, as a
  // person clicks what they see.
  static ::testing::AssertionResult Press(pid_t pid, Control control);
  static ::testing::AssertionResult Press(const RunningVelmo& velmo, Control control) {
    return Press(velmo.Pid(), control);
  }
  // Clicks into the text field of process pid, selects all it holds and
  // types text over it.
  static ::testing::AssertionResult Enter(pid_t pid, Control field, const std::string& text);
  static ::testing::AssertionResult Enter(const RunningVelmo& velmo, Control field, const std::string& text) {
    return Enter(velmo.Pid(), field, text);
  }
  // Replaces the message text with these lines, pressing Return between them.
  static ::testing::AssertionResult EnterMessage(const RunningVelmo& velmo,
                                                 const std::vector<std::string>& lines);
  // Puts a port into the Port field; the Server field already names the
  // host of the msmtp configuration.
  static ::testing::AssertionResult UsePort(const RunningVelmo& velmo, uint16 port);
  // Opens the File menu and waits until its Quit item shows, whose box
  // goes into `*quit`; a click on the title that opens no menu is given
  // once more, as a person would.
  static ::testing::AssertionResult OpenFileMenu(const RunningVelmo& velmo, AccessibilityBus::Box* quit);
  // Opens the File menu and, once it shows, clicks Quit, as a person would.
  static ::testing::AssertionResult ChooseQuit(const RunningVelmo& velmo);
  // Waits until the bar shows colour near end, as a person sees it on screen.
  static ::testing::AssertionResult WaitForBar(const RunningVelmo& velmo, BarEnd end, Colour colour);

  // Takes a screenshot of the main window into the build folder (never the
  // checkout) under the test's name, prints where, and returns the path.
  std::string KeepScreenshot(const RunningVelmo& velmo) const;

  // The SMTP server's message index, or one with found false.
  RealSmtpServer::Message Received(int index) const { return fSmtp.WaitForMessage(index); }
  uint16 SmtpPort() const { return fSmtp.Port(); }
  // The file of the SMTP server's message index (see RealSmtpServer).
  std::string StoredFile(int index) const { return fSmtp.Folder() + "/" + std::to_string(index) + ".eml"; }
  const TempHome& Home() const { return fHome; }

 private:
  TempHome fHome;
  XServer fX;
  AccessibilityBus fBus;
  RealSmtpServer fSmtp;
};
