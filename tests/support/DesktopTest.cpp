// SPDX-License-Identifier: MIT
#include "tests/support/DesktopTest.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "tests/support/XdoTool.h"

namespace {

namespace fs = std::filesystem;

// VELMO_BINARY_DIR must be defined by the build as a string literal, since it is joined to the
// rest of each path at compile time.
constexpr char kVelmo[] = VELMO_BINARY_DIR "/bin/velmo";
constexpr char kScreenshotFolder[] = VELMO_BINARY_DIR "/e2e-screenshots";

// How far a drawn colour may stray from the one the program set: the
// style shades the bar a little from top to bottom.
constexpr int kColourTolerance = 40;
// How far inside the bar's ends its colour is read: clear of the frame.
constexpr int kBarInset = 5;

bool Near(const std::array<int, 3>& seen, int red, int green, int blue) {
  // Each channel is compared on its own: for a wanted red of 50, 90 still passes and 91 does not.
  // The success and failure colours lie 205 apart in red, so one cannot pass for the other.
  return std::abs(seen[0] - red) <= kColourTolerance && std::abs(seen[1] - green) <= kColourTolerance &&
         std::abs(seen[2] - blue) <= kColourTolerance;
}

::testing::AssertionResult Did(bool done, const std::string& what) {
  if (done) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "could not " << what;
}

}  // namespace

void DesktopTest::SetUp() {
  ASSERT_TRUE(fX.Running()) << "Xvfb did not start (Debian's xvfb package)";
  ASSERT_TRUE(fBus.Ready()) << "no accessibility bus (Debian's dbus-daemon and at-spi2-core)";
  ASSERT_NE(fSmtp.Port(), 0) << "the SMTP server did not start (Debian's python3-aiosmtpd)";
  fHome.WriteFile(".config/msmtp/config",
                  std::string("account default\nhost ") + kServerHost + "\nfrom " + kSender + "\n");
}

std::unique_ptr<RunningVelmo> DesktopTest::StartVelmo(const std::vector<std::string>& arguments) const {
  return std::make_unique<RunningVelmo>(kVelmo, arguments);
}

ChildProcess::Result DesktopTest::LaunchAgain(const std::vector<std::string>& arguments,
                                              const std::vector<std::string>& extra) const {
  std::vector<std::string> argv = {kVelmo};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return ChildProcess::Run(argv, kBound, extra);
}

::testing::AssertionResult DesktopTest::Press(pid_t pid, Control control) {
  std::optional<AccessibilityBus::Box> box;
  if (!Eventually(
          [&] { return (box = AccessibilityBus::Find(pid, control.role, control.name)).has_value(); }))
    return ::testing::AssertionFailure() << "no " << control.role << " \"" << control.name << "\" shows";
  return Did(XdoTool::ClickOnScreen(box->x + box->width / 2, box->y + box->height / 2),
             std::string("click ") + control.name);
}

::testing::AssertionResult DesktopTest::Enter(pid_t pid, Control field, const std::string& text) {
  if (::testing::AssertionResult clicked = Press(pid, field); !clicked) return clicked;
  return Did(XdoTool::Key("ctrl+a") && XdoTool::Type(text), "type \"" + text + "\"");
}

::testing::AssertionResult DesktopTest::EnterMessage(const RunningVelmo& velmo,
                                                     const std::vector<std::string>& lines) {
  if (::testing::AssertionResult clicked = Press(velmo, kMessageText); !clicked) return clicked;
  bool typed = XdoTool::Key("ctrl+a") && XdoTool::Key("Delete");
  for (size_t i = 0; typed && i < lines.size(); i++)
    typed = (i == 0 || XdoTool::Key("Return")) && XdoTool::Type(lines[i]);
  return Did(typed, "type the message text");
}

::testing::AssertionResult DesktopTest::UsePort(const RunningVelmo& velmo, uint16 port) {
  return Enter(velmo, kPortField, std::to_string(port));
}

// On a loaded machine a click on the menu's title may open no menu (the
// bar still taking its place after the window mapped): as a person would,
// after a long wait close what may be half open and click the title once
// more. Only once: while the display is busy the clicks queue up, and each
// further pair of Escape and click would just close and open it again.
::testing::AssertionResult DesktopTest::OpenFileMenu(const RunningVelmo& velmo, AccessibilityBus::Box* quit) {
  std::optional<AccessibilityBus::Box> found;
  auto shows = [&] {
    return (found = AccessibilityBus::Find(velmo.Pid(), kQuitItem.role, kQuitItem.name)).has_value();
  };
  for (const std::chrono::milliseconds wait : {kEventuallyBound * 2 / 3, kEventuallyBound / 3}) {
    if (::testing::AssertionResult opened = Press(velmo, kFileMenu); !opened) return opened;
    if (Eventually(shows, wait)) break;
    XdoTool::Key("Escape");
  }
  if (!found) return ::testing::AssertionFailure() << "no menu item \"Quit\" shows";
  *quit = *found;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult DesktopTest::ChooseQuit(const RunningVelmo& velmo) {
  AccessibilityBus::Box quit;
  if (::testing::AssertionResult opened = OpenFileMenu(velmo, &quit); !opened) return opened;
  return Did(XdoTool::ClickOnScreen(quit.x + quit.width / 2, quit.y + quit.height / 2), "click Quit");
}

::testing::AssertionResult DesktopTest::WaitForBar(const RunningVelmo& velmo, BarEnd end, Colour colour) {
  const std::optional<AccessibilityBus::Box> bar = AccessibilityBus::Find(velmo.Pid(), kBar.role, kBar.name);
  const XdoTool::Geometry window = XdoTool::WindowGeometry(velmo.Window());
  if (!bar || window.x < 0) return ::testing::AssertionFailure() << "the bar cannot be found";
  // A little inside the bar's frame, in the window's coordinates.
  const Point point{
      (end == BarEnd::kStart ? bar->x + kBarInset : bar->x + bar->width - 1 - kBarInset) - window.x,
      bar->y + bar->height / 2 - window.y};
  std::optional<std::array<int, 3>> seen;
  if (Eventually([&] {
        seen = velmo.PixelAt(point.x, point.y);
        return seen && Near(*seen, colour.red, colour.green, colour.blue);
      }))
    return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "the bar at " << point.x << ", " << point.y << " did not turn (" << colour.red << ", "
          << colour.green << ", " << colour.blue << ")";
  if (seen) failure << "; it shows (" << (*seen)[0] << ", " << (*seen)[1] << ", " << (*seen)[2] << ")";
  return failure;
}

std::string DesktopTest::KeepScreenshot(const RunningVelmo& velmo) const {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::create_directories(kScreenshotFolder);
  // A parameterised test's names hold slashes, which name no folder here.
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  std::replace(name.begin(), name.end(), '/', '.');
  const std::string path = std::string(kScreenshotFolder) + "/" + name + ".png";
  if (!velmo.Screenshot(path)) return "";
  std::cout << "screenshot of the main window: " << path << std::endl;
  return path;
}
