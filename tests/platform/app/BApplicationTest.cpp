// SPDX-License-Identifier: MIT
#include "platform/app/BApplication.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "platform/app/DisplayServer.h"

namespace {

using namespace std::chrono_literals;

// An application that records its hooks and the threads they ran on.
class TestApp : public BApplication {
 public:
  TestApp() : BApplication("application/x-vnd.Velmo-test") {}
  void ArgvReceived(int32 argc, char** argv) override {
    std::vector<std::string> call;
    for (int32 i = 0; i < argc; i++) call.emplace_back(argv[i]);
    EXPECT_EQ(argv[argc], nullptr);
    arguments.push_back(call);
    tokens.push_back(TakeActivationToken());
    hooks.push_back("argv");
    hookThread = std::this_thread::get_id();
    EXPECT_TRUE(IsLocked());
  }
  void ReadyToRun() override {
    hooks.push_back("ready");
    EXPECT_TRUE(IsLocked());
    if (onReady) onReady();
  }
  std::vector<std::vector<std::string>> arguments;
  std::vector<std::string> tokens;  // the activation token at each ArgvReceived
  std::vector<std::string> hooks;
  std::thread::id hookThread;
  std::function<void()> onReady;
};

// A window stand-in: a looper that may refuse to quit.
class Window : public BLooper {
 public:
  Window(int refusals, std::promise<void>& deleted)
      : BLooper("window"), fRefusals(refusals), fDeleted(deleted) {}
  ~Window() override { fDeleted.set_value(); }
  bool QuitRequested() override {
    asked++;
    return asked > fRefusals;
  }
  int asked = 0;

 private:
  int fRefusals;
  std::promise<void>& fDeleted;
};

// Runs `app` on a thread of its own so a test can wait for Run with a limit.
bool RunsToTheEnd(TestApp& app) {
  auto run = std::async(std::launch::async, [&] { return app.Run(); });
  if (run.wait_for(20s) != std::future_status::ready) return false;
  return run.get() == B_OK;
}

TEST(BApplication, QuitRequestedAsksTheWindowsThenEndsRun) {
  TestApp app;
  EXPECT_EQ(be_app, &app);
  EXPECT_STREQ(app.Signature(), "application/x-vnd.Velmo-test");
  app.SetLaunchArguments({"velmo"});
  std::promise<void> deleted;
  auto* window = new Window(1, deleted);
  window->Run();
  app.onReady = [&] {
    app.PostMessage(B_QUIT_REQUESTED);  // refused by the window: the app goes on
    app.PostMessage(B_QUIT_REQUESTED);
  };

  ASSERT_TRUE(RunsToTheEnd(app));
  EXPECT_EQ(deleted.get_future().wait_for(0s), std::future_status::ready);
  EXPECT_EQ(BLooper::CountRunningLoopers(), 0);
  EXPECT_EQ(app.hooks, (std::vector<std::string>{"ready"}));  // no arguments past argv[0]
  EXPECT_EQ(be_app_messenger.SendMessage(B_QUIT_REQUESTED), B_BAD_PORT_ID);
}

TEST(BApplication, ArgvReceivedGetsTheLaunchArgumentsAndLaterHandOvers) {
  TestApp app;
  ASSERT_FALSE(app.LaunchArguments().empty());  // this process's own, from /proc
  EXPECT_NE(app.LaunchArguments()[0].find("app_looper_tests"), std::string::npos);
  app.SetLaunchArguments({"velmo", "first", "MAILTO:sales"});
  app.onReady = [&] {
    BMessage handOver(B_ARGV_RECEIVED);
    handOver.AddString("argv", "velmo");
    handOver.AddString("argv", "mailto:two");
    be_app_messenger.SendMessage(&handOver);
    be_app_messenger.SendMessage(B_QUIT_REQUESTED);
  };
  std::thread::id runThread;
  auto run = std::async(std::launch::async, [&] {
    runThread = std::this_thread::get_id();
    return app.Run();
  });
  ASSERT_EQ(run.wait_for(20s), std::future_status::ready);
  EXPECT_EQ(app.hooks, (std::vector<std::string>{"argv", "ready", "argv"}));
  ASSERT_EQ(app.arguments.size(), 2u);
  EXPECT_EQ(app.arguments[0], (std::vector<std::string>{"velmo", "first", "MAILTO:sales"}));
  EXPECT_EQ(app.arguments[1], (std::vector<std::string>{"velmo", "mailto:two"}));
  EXPECT_EQ(app.hookThread, runThread);  // no display: the loop runs on Run's thread
}

// The token a later launch hands over is there, once, for the window that
// its link brings forward.
TEST(BApplication, EachHandOverBringsItsActivationToken) {
  TestApp app;
  app.SetLaunchArguments({"velmo"});
  app.onReady = [&] {
    for (const char* token : {"first-token", "", "third-token"}) {
      BMessage handOver(B_ARGV_RECEIVED);
      handOver.AddString("argv", "velmo");
      handOver.AddString("argv", "mailto:x");
      if (*token) handOver.AddString("be:activation_token", token);
      be_app_messenger.SendMessage(&handOver);
    }
    be_app_messenger.SendMessage(B_QUIT_REQUESTED);
  };
  ASSERT_TRUE(RunsToTheEnd(app));
  EXPECT_EQ(app.tokens, (std::vector<std::string>{"first-token", "", "third-token"}));
  EXPECT_EQ(app.TakeActivationToken(), "") << "taken once";
}

TEST(BApplication, SigtermBecomesQuitRequested) {
  TestApp app;
  app.SetLaunchArguments({"velmo"});
  std::promise<void> deleted;
  auto* window = new Window(0, deleted);
  window->Run();
  // Sent to the process, as a logout would, from a thread made after the
  // application (so with the signals blocked).
  std::thread sender([] { kill(getpid(), SIGTERM); });
  ASSERT_TRUE(RunsToTheEnd(app));
  sender.join();
  EXPECT_EQ(deleted.get_future().wait_for(0s), std::future_status::ready);
}

// A display whose event loop just waits to be stopped.
class FakeDisplay : public DisplayServer {
 public:
  void RunEventLoop() override {
    std::unique_lock lock(fMutex);
    loopThread = std::this_thread::get_id();
    fStopped.wait(lock, [&] { return fStop; });
  }
  void StopEventLoop() override {
    std::lock_guard lock(fMutex);
    fStop = true;
    fStopped.notify_all();
  }
  void Sync() override {}
  std::thread::id loopThread;

 private:
  std::mutex fMutex;
  std::condition_variable fStopped;
  bool fStop = false;
};

TEST(BApplication, WithADisplayTheAppLoopRunsOnItsOwnThread) {
  FakeDisplay display;
  set_display_server(&display);
  TestApp app;
  app.SetLaunchArguments({"velmo", "x"});
  app.onReady = [&] { app.PostMessage(B_QUIT_REQUESTED); };
  std::thread::id runThread;
  auto run = std::async(std::launch::async, [&] {
    runThread = std::this_thread::get_id();
    return app.Run();
  });
  ASSERT_EQ(run.wait_for(20s), std::future_status::ready);
  set_display_server(nullptr);
  EXPECT_EQ(display.loopThread, runThread);
  EXPECT_NE(app.hookThread, runThread);
  EXPECT_EQ(app.hooks, (std::vector<std::string>{"argv", "ready"}));
}

}  // namespace
