#include "platform/launch/SingleLaunch.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "platform/launch/ArgvHandOver.h"
#include "platform/launch/HandOverListener.h"
#include "platform/launch/LocalSocket.h"
#include "tests/support/DesktopHome.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;
using Outcome = SingleLaunch::Outcome;

constexpr const char* kSignature = "application/x-vnd.Velmo-launch-test";

// Collects what a first instance receives, for the test thread to wait on.
class Inbox {
 public:
  SingleLaunch::Receiver Receiver() {
    return [this](Arguments arguments) {
      std::lock_guard<std::mutex> lock(fMutex);
      fLists.push_back(std::move(arguments));
      fArrived.notify_all();
    };
  }
  // The lists once `count` have come, or what came within five seconds.
  std::vector<Arguments> WaitFor(size_t count) {
    std::unique_lock<std::mutex> lock(fMutex);
    fArrived.wait_for(lock, std::chrono::seconds(5), [&] { return fLists.size() >= count; });
    return fLists;
  }

 private:
  std::mutex fMutex;
  std::condition_variable fArrived;
  std::vector<Arguments> fLists;
};

// Sends raw bytes as a client would and reports whether an acknowledgement came.
bool SendRaw(const std::string& socketPath, const std::string& bytes, bool endSending = true) {
  int error = 0;
  LocalSocket socket = LocalSocket::Connect(socketPath, &error);
  if (!socket.IsValid()) return false;
  auto deadline = LocalSocket::Clock::now() + std::chrono::seconds(5);
  socket.SendAll(bytes.data(), bytes.size(), deadline);
  if (endSending) socket.EndSending();
  char reply = 0;
  while (socket.WaitUntil(POLLIN, deadline)) {
    long received = socket.ReceiveSome(&reply, 1, &error);
    if (received == 1) return reply == HandOverListener::kAcknowledgement;
    if (received == 0 || error != EAGAIN) return false;
  }
  return false;
}

// Leaves a socket file that nobody listens on, as a crashed instance does.
void LeaveStaleSocket(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  close(fd);
}

TEST(SingleLaunch, FirstInstanceReceivesLaterLaunchesInOrder) {
  DesktopHome home;
  Inbox inbox;
  SingleLaunch first(kSignature);
  ASSERT_EQ(first.Start({"velmo"}, inbox.Receiver()), Outcome::kFirstInstance);
  EXPECT_EQ(fs::path(first.SocketPath()).parent_path(), home.RuntimeDir());
  EXPECT_EQ(fs::status(first.SocketPath()).permissions() & fs::perms::all, (fs::perms::owner_read | fs::perms::owner_write));

  const std::vector<Arguments> later = {{"velmo", "mailto:one@example.com"}, {"velmo", "mailto:two", "x"}, {"velmo"}};
  for (const Arguments& arguments : later) {
    SingleLaunch second(kSignature);
    EXPECT_EQ(second.Start(arguments, inbox.Receiver()), Outcome::kHandedOver);
  }
  EXPECT_EQ(inbox.WaitFor(later.size()), later);
}

TEST(SingleLaunch, OwnerGoneLetsTheNextLaunchOwnAndRemovesItsSocket) {
  DesktopHome home;
  Inbox inbox;
  std::string socketPath;
  {
    SingleLaunch first(kSignature);
    ASSERT_EQ(first.Start({"velmo"}, inbox.Receiver()), Outcome::kFirstInstance);
    socketPath = first.SocketPath();
  }
  EXPECT_FALSE(fs::exists(socketPath));
  SingleLaunch next(kSignature);
  EXPECT_EQ(next.Start({"velmo"}, inbox.Receiver()), Outcome::kFirstInstance);
}

TEST(SingleLaunch, StaleSocketDoesNotBlockTheNextStart) {
  DesktopHome home;
  Inbox inbox;
  SingleLaunch first(kSignature);
  LeaveStaleSocket(first.SocketPath());
  ASSERT_EQ(first.Start({"velmo"}, inbox.Receiver()), Outcome::kFirstInstance);
  EXPECT_EQ(SingleLaunch::HandOver(first.SocketPath(), {"velmo", "mailto:after"}, 2000), B_OK);
  EXPECT_EQ(inbox.WaitFor(1), (std::vector<Arguments>{{"velmo", "mailto:after"}}));
}

TEST(SingleLaunch, BadHandOversAreRefusedAndTheListenerGoesOn) {
  DesktopHome home;
  Inbox inbox;
  SingleLaunch first(kSignature);
  ASSERT_EQ(first.Start({"velmo"}, inbox.Receiver()), Outcome::kFirstInstance);
  std::string tooMany = "VARG" + std::string("\xff\xff\x00\x00", 4);
  const std::vector<std::pair<const char*, std::string>> bad = {
      {"nothing", ""},
      {"garbage", "GET / HTTP/1.0\r\n\r\n"},
      {"too many arguments", tooMany},
      {"oversized", std::string(ArgvHandOver::kMaxBytes + 4096, 'A')},
  };
  for (const auto& [what, bytes] : bad) {
    EXPECT_FALSE(SendRaw(first.SocketPath(), bytes)) << what;
    EXPECT_EQ(SingleLaunch::HandOver(first.SocketPath(), {"velmo", what}, 3000), B_OK) << what;
  }
  std::vector<Arguments> lists = inbox.WaitFor(bad.size());
  ASSERT_EQ(lists.size(), bad.size());
  for (size_t i = 0; i < bad.size(); i++) EXPECT_EQ(lists[i], (Arguments{"velmo", bad[i].first}));
}

TEST(SingleLaunch, SilentClientCannotHangTheListener) {
  DesktopHome home;
  Inbox inbox;
  SingleLaunch first(kSignature);
  ASSERT_EQ(first.Start({"velmo"}, inbox.Receiver()), Outcome::kFirstInstance);
  int error = 0;
  LocalSocket silent = LocalSocket::Connect(first.SocketPath(), &error);
  ASSERT_TRUE(silent.IsValid());
  // The listener drops the silent client after its read timeout and then
  // serves this one, well within the client's own wait.
  EXPECT_EQ(SingleLaunch::HandOver(first.SocketPath(), {"velmo", "mailto:late"}, SingleLaunch::kClientTimeoutMs), B_OK);
  EXPECT_EQ(inbox.WaitFor(1).size(), 1u);
}

TEST(SingleLaunch, HandOverWithoutInstanceSaysSo) {
  DesktopHome home;
  EXPECT_EQ(SingleLaunch::HandOver(home.RuntimeDir() + "/nobody.socket", {"velmo"}, 200), B_ENTRY_NOT_FOUND);
}

TEST(SingleLaunch, RuntimeFolderIsPrivateOrFallsBackToTheCache) {
  struct Case {
    const char* what;
    bool setRuntime;
    fs::perms runtimeMode;
    bool expectRuntime;
  };
  const std::vector<Case> cases = {
      {"private runtime folder", true, fs::perms::owner_all, true},
      {"group-writable runtime folder", true, fs::perms::owner_all | fs::perms::group_write, false},
      {"world-writable runtime folder", true, fs::perms::all, false},
      {"no runtime folder", false, fs::perms::owner_all, false},
  };
  for (const Case& c : cases) {
    DesktopHome home;
    fs::permissions(home.RuntimeDir(), c.runtimeMode, fs::perm_options::replace);
    if (!c.setRuntime) home.Set("XDG_RUNTIME_DIR", std::nullopt);
    std::string expected = c.expectRuntime ? home.RuntimeDir() : home.Home() + "/.cache/velmo";
    EXPECT_EQ(SingleLaunch::RuntimeFolder(), expected) << c.what;
    if (!c.expectRuntime) {
      EXPECT_EQ(fs::status(expected).permissions() & fs::perms::all, fs::perms::owner_all) << c.what;
    }
  }
}

TEST(SingleLaunch, WithoutCacheVariableFallsBackUnderHome) {
  DesktopHome home;
  home.Set("XDG_RUNTIME_DIR", std::string("relative/run"));
  home.Set("XDG_CACHE_HOME", std::nullopt);
  EXPECT_EQ(SingleLaunch::RuntimeFolder(), home.Home() + "/.cache/velmo");
  Inbox inbox;
  SingleLaunch first(kSignature);
  EXPECT_EQ(first.Start({"velmo"}, inbox.Receiver()), Outcome::kFirstInstance);
}

// Starts the probe program; returns its process id.
pid_t StartProbe(const std::string& output, size_t expected, const std::string& tag) {
  std::vector<std::string> arguments = {SINGLE_LAUNCH_PROBE, output, std::to_string(expected), "mailto:" + tag};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  return pid;
}

std::vector<std::string> ReadLines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(SingleLaunch, SimultaneousLaunchesEndWithOneOwnerHoldingEveryList) {
  for (size_t launches : {2u, 8u}) {
    DesktopHome home;
    std::string output = home.Home() + "/out";
    fs::create_directories(output);
    std::vector<pid_t> pids;
    for (size_t i = 0; i < launches; i++) pids.push_back(StartProbe(output, launches - 1, std::to_string(i)));
    for (pid_t pid : pids) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "launch " << pid;
    }
    std::vector<fs::path> owners, lists;
    for (const auto& entry : fs::directory_iterator(output))
      (entry.path().filename().string().rfind("owner-", 0) == 0 ? owners : lists).push_back(entry.path());
    ASSERT_EQ(owners.size(), 1u) << launches << " launches";
    std::set<std::string> links;
    for (const fs::path& path : lists) links.insert(ReadLines(path).back());
    links.insert(ReadLines(owners[0]).back());
    EXPECT_EQ(links.size(), launches) << "every launch's list reached the one owner";
    EXPECT_EQ(lists.size(), launches - 1);
  }
}

}  // namespace
