// SPDX-License-Identifier: MIT
// The real velmo and the real shelf program side by side under a real X
// server: a person drags the compose form out of velmo by its handle into
// the shelf (a drag between two processes), sends from the replicant to a
// real SMTP server, restarts the shelf and finds the replicant there again,
// still sending what it was given. A mail the replicant leaves in the
// outbox is sent by the running velmo. Each program's windows carry its
// own class, the one its desktop entry names.
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/CommandCodes.h"
#include "common/SettingsKeys.h"
#include "platform/app/BMessage.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DesktopTest.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/XdoTool.h"

namespace {

constexpr char kShelf[] = VELMO_BINARY_DIR "/bin/velmo-shelf";
constexpr char kShelfTitle[] = "Velmo Shelf";
constexpr char kStoreFile[] = ".config/VelmoShelf";

// A stored message without its Date and Message-ID lines, the two that
// differ from one send to the next.
std::string WithoutDateAndId(const std::string& message) {
  std::string kept;
  for (size_t at = 0; at < message.size();) {
    const size_t end = std::min(message.find("\r\n", at), message.size());
    const std::string line = message.substr(at, end - at);
    if (line.rfind("Date: ", 0) != 0 && line.rfind("Message-ID: ", 0) != 0) kept += line + "\r\n";
    at = end + 2;
  }
  return kept;
}

// The messages in the sent folder's new, in no order.
std::vector<std::string> SentCopies(const TempHome& home) {
  std::vector<std::string> copies;
  std::error_code ignored;
  for (const auto& entry :
       std::filesystem::directory_iterator(home.Home() + "/.local/share/velmo/sent/new", ignored))
    copies.push_back(home.ReadFile(".local/share/velmo/sent/new/" + entry.path().filename().string()));
  return copies;
}

// Where the test puts the shelf window, clear of velmo's (30, 40, 466 by
// 499).
constexpr int kShelfX = 520, kShelfY = 30;

// The StartupWMClass of a desktop entry's template under packaging/, or "".
std::string StartupWmClass(const std::string& entry) {
  std::ifstream file(std::string(VELMO_SOURCE_DIR) + "/packaging/" + entry + ".in");
  const std::string key = "StartupWMClass=";
  for (std::string line; std::getline(file, line);)
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  return "";
}

bool Xdotool(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return ChildProcess::Run(argv, std::chrono::seconds(30)).Succeeded();
}

class ShelfDesktop : public DesktopTest {
 protected:
  // Where in the shelf window the form is dropped, and the form's handle.
  static constexpr Point kDropPoint{25, 18};
  static constexpr Control kHandle{"filler", "Drag to a shelf"};

  // Presses the left button at `from`, moves in steps to `to` (screen
  // coordinates) and lets go there, as a hand drags.
  static bool DragWithMouse(Point from, Point to) {
    if (!Xdotool({"mousemove", std::to_string(from.x), std::to_string(from.y), "mousedown", "1"}))
      return false;
    constexpr int kSteps = 12;
    for (int step = 1; step <= kSteps; step++) {
      const int x = from.x + (to.x - from.x) * step / kSteps;
      const int y = from.y + (to.y - from.y) * step / kSteps;
      if (!Xdotool({"mousemove", std::to_string(x), std::to_string(y)})) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    // A last wiggle over the target, so the drop target has seen the pointer.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (!Xdotool({"mousemove", std::to_string(to.x), std::to_string(to.y)})) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return Xdotool({"mouseup", "1"});
  }

  // Starts the shelf program and puts its window at kShelfX, kShelfY.
  ::testing::AssertionResult StartShelf(std::unique_ptr<ChildProcess>* shelf, std::string* window) {
    *shelf = std::make_unique<ChildProcess>(std::vector<std::string>{kShelf});
    *window = XdoTool::WaitForWindow((*shelf)->Pid(), kShelfTitle, kBound);
    if (window->empty()) return ::testing::AssertionFailure() << "the shelf showed no window";
    if (!XdoTool::MoveWindow(*window, kShelfX, kShelfY) ||
        !Eventually([&] { return XdoTool::WindowGeometry(*window).x == kShelfX; }))
      return ::testing::AssertionFailure() << "the shelf window could not be moved";
    return ::testing::AssertionSuccess();
  }

  // Drags the form out of velmo by its handle into the shelf window, and
  // waits until the shelf has stored it.
  ::testing::AssertionResult DragFormIntoShelf(const RunningVelmo& velmo) {
    std::optional<AccessibilityBus::Box> handle;
    if (!Eventually([&] {
          return (handle = AccessibilityBus::Find(velmo.Pid(), kHandle.role, kHandle.name)).has_value();
        }))
      return ::testing::AssertionFailure() << "the form shows no handle";
    if (!DragWithMouse({handle->x + handle->width / 2, handle->y + handle->height / 2},
                       {kShelfX + kDropPoint.x, kShelfY + kDropPoint.y}))
      return ::testing::AssertionFailure() << "the drag could not be made";
    if (!Eventually([&] { return !Home().ReadFile(kStoreFile).empty(); }))
      return ::testing::AssertionFailure() << "the shelf stored no replicant";
    return ::testing::AssertionSuccess();
  }
};

TEST_F(ShelfDesktop, EachProgramsWindowsCarryItsOwnClassWhichItsDesktopEntryNames) {
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  std::unique_ptr<ChildProcess> shelf;
  std::string shelfWindow;
  ASSERT_TRUE(StartShelf(&shelf, &shelfWindow));

  EXPECT_EQ(XdoTool::WindowClass(velmo->Window()), "\"velmo\", \"velmo\"");
  EXPECT_EQ(XdoTool::WindowClass(shelfWindow), "\"velmo-shelf\", \"velmo-shelf\"");
  EXPECT_EQ(StartupWmClass("velmo.desktop"), "velmo");
  EXPECT_EQ(StartupWmClass("velmo-shelf.desktop"), "velmo-shelf");

  EXPECT_TRUE(ChildProcess::ExitedCleanly(shelf->Stop(SIGTERM, kBound)));
  EXPECT_TRUE(ChildProcess::ExitedCleanly(velmo->Terminate()));
}

TEST_F(ShelfDesktop, FormDraggedIntoTheShelfSendsThereAndComesBackAfterARestart) {
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  ASSERT_TRUE(Enter(*velmo, kToField, "you@example.org"));
  ASSERT_TRUE(Enter(*velmo, kSubjectField, "From the shelf"));
  ASSERT_TRUE(EnterMessage(*velmo, {"Dragged out", "and still sending."}));
  ASSERT_TRUE(UsePort(*velmo, SmtpPort()));

  // What the main window sends is what the replicant must send.
  ASSERT_TRUE(Press(*velmo, kSendButton));
  RealSmtpServer::Message fromWindow = Received(0);
  ASSERT_TRUE(fromWindow.found) << "the main window sent nothing";
  const std::string wanted = WithoutDateAndId(fromWindow.data);
  EXPECT_NE(wanted.find("\r\nSubject: From the shelf\r\n"), std::string::npos) << wanted;
  EXPECT_NE(wanted.find("\r\n\r\nDragged out\r\nand still sending.\r\n"), std::string::npos) << wanted;

  std::unique_ptr<ChildProcess> shelf;
  std::string shelfWindow;
  ASSERT_TRUE(StartShelf(&shelf, &shelfWindow));
  ASSERT_TRUE(DragFormIntoShelf(*velmo));

  ASSERT_TRUE(Press(shelf->Pid(), kSendButton));
  RealSmtpServer::Message first = Received(1);
  ASSERT_TRUE(first.found) << "the replicant sent nothing";
  EXPECT_EQ(WithoutDateAndId(first.data), wanted);
  EXPECT_EQ(first.from, kSender);
  EXPECT_EQ(first.to, std::vector<std::string>{"you@example.org"});
  // The replicant keeps its copy as the main window does.
  EXPECT_TRUE(Eventually([&] {
    const std::vector<std::string> copies = SentCopies(Home());
    return copies.size() == 2 && std::count(copies.begin(), copies.end(), first.data) == 1 &&
           std::count(copies.begin(), copies.end(), fromWindow.data) == 1;
  })) << "the sent folder holds "
      << SentCopies(Home()).size() << " copies";

  EXPECT_TRUE(ChildProcess::ExitedCleanly(shelf->Stop(SIGTERM, kBound)));
  ASSERT_TRUE(StartShelf(&shelf, &shelfWindow));
  ASSERT_TRUE(Press(shelf->Pid(), kSendButton));
  RealSmtpServer::Message again = Received(2);
  ASSERT_TRUE(again.found) << "no replicant came back to send";
  EXPECT_EQ(WithoutDateAndId(again.data), wanted);

  EXPECT_TRUE(ChildProcess::ExitedCleanly(shelf->Stop(SIGTERM, kBound)));
  EXPECT_TRUE(ChildProcess::ExitedCleanly(velmo->Terminate()));
}

// With "Queue mail when the server cannot be reached" on, a send from the
// replicant that cannot reach its server leaves the mail in the outbox;
// the running velmo hears of it and sends it once the server is back,
// without a restart.
TEST_F(ShelfDesktop, AMailTheReplicantQueuesIsSentByTheRunningVelmo) {
  BMessage settings(MSG_SETTINGS);
  settings.AddBool(kQueueWhenUnreachableKey.name, true);
  Home().WriteFile(".config/Velmo.cf", settings.Flatten());
  setenv("VELMO_OUTBOX_FIRST_RETRY_MS", "300", 1);
  std::optional<RefusingPort> refusing(std::in_place);
  const uint16 port = refusing->Port();
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  unsetenv("VELMO_OUTBOX_FIRST_RETRY_MS");
  ASSERT_TRUE(velmo->WaitForWindow());
  ASSERT_TRUE(Enter(*velmo, kToField, "you@example.org"));
  ASSERT_TRUE(Enter(*velmo, kSubjectField, "Queued on the shelf"));
  ASSERT_TRUE(EnterMessage(*velmo, {"Sent by velmo."}));
  ASSERT_TRUE(UsePort(*velmo, port));
  std::unique_ptr<ChildProcess> shelf;
  std::string shelfWindow;
  ASSERT_TRUE(StartShelf(&shelf, &shelfWindow));
  ASSERT_TRUE(DragFormIntoShelf(*velmo));

  const std::string outbox = Home().Home() + "/.local/state/velmo/outbox/new";
  const auto queued = [&] {
    std::error_code ignored;
    return std::filesystem::directory_iterator(outbox, ignored) != std::filesystem::directory_iterator();
  };
  ASSERT_TRUE(Press(shelf->Pid(), kSendButton));
  ASSERT_TRUE(Eventually(queued)) << "the replicant queued nothing";
  refusing.reset();
  const RealSmtpServer server(port);
  ASSERT_NE(server.Port(), 0) << "no real server on the refusing port";
  const RealSmtpServer::Message message = server.WaitForMessage(0);
  ASSERT_TRUE(message.found) << "the running velmo did not send the replicant's mail";
  EXPECT_NE(message.data.find("\r\nSubject: Queued on the shelf\r\n"), std::string::npos) << message.data;
  EXPECT_TRUE(Eventually([&] { return !queued(); }));

  EXPECT_TRUE(ChildProcess::ExitedCleanly(shelf->Stop(SIGTERM, kBound)));
  EXPECT_TRUE(ChildProcess::ExitedCleanly(velmo->Terminate()));
}

}  // namespace
