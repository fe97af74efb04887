// SPDX-License-Identifier: MIT
#include "platform/launch/SingleLaunch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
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
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "platform/launch/ArgvHandOver.h"
#include "platform/launch/HandOverListener.h"
#include "platform/launch/LocalSocket.h"
#include "tests/support/DesktopHome.h"
#include "tests/support/Eventually.h"

// Exercises the rule that one instance per signature owns a socket and later launches hand it
// their arguments. Most tests play both sides in one process: a first SingleLaunch becomes the
// owner, its receiver fills an Inbox, and further launches or raw clients connect to its socket
// path. The last two start real programs at the same moment and judge them by exit status and the
// files they leave. Each test sets up its own DesktopHome, so folders and sockets of different
// tests do not meet.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;
using Outcome = SingleLaunch::Outcome;

// The cache folder name velmo-launch-test, which several tests expect, comes from this signature:
// the part after x-vnd. in lower case. Change both together.
constexpr const char* kSignature = "application/x-vnd.Velmo-launch-test";

// Collects what a first instance receives, for the test thread to wait on.
class Inbox {
 public:
  // The receiver keeps a pointer to this inbox, so the inbox must outlive the launch that calls
  // it. Tests declare the inbox before the launch, which makes it the later of the two to be
  // destroyed.
  SingleLaunch::Receiver Receiver() {
    return [this](Arguments arguments, std::string token, SingleLaunch::Answer answer) {
      {
        std::lock_guard<std::mutex> lock(fMutex);
        fLists.push_back(std::move(arguments));
        fTokens.push_back(std::move(token));
        fArrived.notify_all();
      }
      // The list is stored before the answer is given, so once a later launch learns that it was
      // handed over, its list is already here. The answer is given after the lock is released, so
      // nothing it does can hold up a waiting test.
      answer(true);
    };
  }
  // The lists once `count` have come, or what came within five seconds.
  std::vector<Arguments> WaitFor(size_t count) {
    std::unique_lock<std::mutex> lock(fMutex);
    // The condition is checked under the lock before waiting, so lists that came earlier count
    // too. On a timeout the shorter result makes the caller's comparison fail instead of hanging
    // the test.
    fArrived.wait_for(lock, std::chrono::seconds(5), [&] { return fLists.size() >= count; });
    return fLists;
  }
  // The activation token of each list so far, in order.
  std::vector<std::string> Tokens() {
    std::lock_guard<std::mutex> lock(fMutex);
    return fTokens;
  }

 private:
  std::mutex fMutex;
  std::condition_variable fArrived;
  std::vector<Arguments> fLists;
  std::vector<std::string> fTokens;
};

// A private folder under the home whose path is `length` bytes long: too
// long for a socket beside it when over about 80.
std::string LongFolder(const DesktopHome& home, const char* name, size_t length) {
  std::string path = home.Home() + "/" + name;
  // Pads with x up to the wanted length: a path of 30 bytes and a length of 100 give 70 of them.
  // The comparison comes first because the subtraction is unsigned and would turn into a huge
  // number for a path that is already longer.
  path += std::string(length > path.size() ? length - path.size() : 0, 'x');
  fs::create_directories(path);
  // A folder that others can write to is refused as a runtime folder. Setting the mode whatever
  // the umask leaves the length as the one reason to pass this folder over.
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
  return path;
}

// Sends raw bytes as a client would and reports whether an acknowledgement came.
bool SendRaw(const std::string& socketPath, const std::string& bytes, bool endSending = true) {
  int error = 0;
  LocalSocket socket = LocalSocket::Connect(socketPath, &error);
  if (!socket.IsValid()) return false;
  auto deadline = LocalSocket::Clock::now() + std::chrono::seconds(5);
  // The result of sending is not looked at: a listener may drop the client before it has read
  // everything, and the reply alone decides what is returned.
  socket.SendAll(bytes.data(), bytes.size(), deadline);
  if (endSending) socket.EndSending();
  char reply = 0;
  // One deadline covers sending and waiting together. A single byte equal to kAcknowledgement
  // means success, a closed connection means refusal, and EAGAIN only means to wait again.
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
  // Closing the descriptor does not remove the name that bind made in the file system, so a later
  // connection finds the file but no listener.
  close(fd);
}

TEST(SingleLaunch, FirstInstanceReceivesLaterLaunchesInOrder) {
  DesktopHome home;
  Inbox inbox;
  SingleLaunch first(kSignature);
  ASSERT_EQ(first.Start({"velmo"}, inbox.Receiver()), Outcome::kFirstInstance);
  EXPECT_EQ(fs::path(first.SocketPath()).parent_path(), home.RuntimeDir());
  // The mask drops bits such as sticky or set-user-ID, so the comparison is with mode 0600 alone.
  EXPECT_EQ(fs::status(first.SocketPath()).permissions() & fs::perms::all,
            (fs::perms::owner_read | fs::perms::owner_write));

  const std::vector<Arguments> later = {
      {"velmo", "mailto:one@example.com"}, {"velmo", "mailto:two", "x"}, {"velmo"}};
  for (const Arguments& arguments : later) {
    // Each launch has returned from Start before the next one begins, so the order in the inbox is
    // fixed and can be compared as a whole.
    SingleLaunch second(kSignature);
    EXPECT_EQ(second.Start(arguments, inbox.Receiver()), Outcome::kHandedOver);
  }
  EXPECT_EQ(inbox.WaitFor(later.size()), later);
}

// The token that the desktop gave a later launch, to bring the window
// forward, goes over with its arguments: Wayland's before X11's.
TEST(SingleLaunch, ALaterLaunchHandsOverTheActivationTokenItWasGiven) {
  DesktopHome home;
  Inbox inbox;
  SingleLaunch first(kSignature);
  ASSERT_EQ(first.Start({"velmo"}, inbox.Receiver()), Outcome::kFirstInstance);
  struct Launch {
    const char* wayland;
    const char* x11;
    std::string token;
  };
  const Launch launches[] = {
      {nullptr, nullptr, ""},
      {nullptr, "openbox-42-host-velmo_TIME12345", "openbox-42-host-velmo_TIME12345"},
      {"wl-token-1", "x11-token", "wl-token-1"},
      {"", "", ""},
  };
  for (const Launch& launch : launches) {
    // A null pointer removes the variable and an empty string sets it to nothing. Both must count
    // as no token, which is why the first and the last launch expect the same.
    for (auto [name, value] :
         {std::pair{"XDG_ACTIVATION_TOKEN", launch.wayland}, std::pair{"DESKTOP_STARTUP_ID", launch.x11}})
      value ? setenv(name, value, 1) : unsetenv(name);
    SingleLaunch second(kSignature);
    EXPECT_EQ(second.Start({"velmo", "mailto:a"}, inbox.Receiver()), Outcome::kHandedOver);
  }
  // The variables belong to the process and would otherwise give later tests a token.
  unsetenv("XDG_ACTIVATION_TOKEN");
  unsetenv("DESKTOP_STARTUP_ID");
  EXPECT_EQ(inbox.WaitFor(std::size(launches)).size(), std::size(launches));
  std::vector<std::string> expected;
  for (const Launch& launch : launches) expected.push_back(launch.token);
  EXPECT_EQ(inbox.Tokens(), expected);
}

TEST(SingleLaunch, OwnerGoneLetsTheNextLaunchOwnAndRemovesItsSocket) {
  DesktopHome home;
  Inbox inbox;
  std::string socketPath;
  {
    SingleLaunch first(kSignature);
    ASSERT_EQ(first.Start({"velmo"}, inbox.Receiver()), Outcome::kFirstInstance);
    // The path is copied because the launch that knows it is gone when the file is looked for.
    socketPath = first.SocketPath();
  }
  EXPECT_FALSE(fs::exists(socketPath));
  SingleLaunch next(kSignature);
  EXPECT_EQ(next.Start({"velmo"}, inbox.Receiver()), Outcome::kFirstInstance);
}

// A launcher releases the lock and socket it took to the program it loads:
// launches that come meanwhile wait in the backlog and reach the adopting
// launch once it serves; the released one removes nothing when it goes.
TEST(SingleLaunch, AReleasedOwnerLivesOnInTheLaunchThatAdoptsIt) {
  DesktopHome home;
  Inbox inbox;
  auto launcher = std::make_unique<SingleLaunch>(kSignature);
  ASSERT_EQ(launcher->Start({"velmo"}, nullptr), Outcome::kFirstInstance);
  const std::string socketPath = launcher->SocketPath();
  // From here the program is responsible for the socket. The launcher object still exists but no
  // longer owns anything, which the next two checks confirm.
  std::unique_ptr<SingleLaunch> program = SingleLaunch::Adopt(launcher->Release());
  EXPECT_FALSE(launcher->IsOwner());
  EXPECT_TRUE(program->IsOwner());
  EXPECT_EQ(program->SocketPath(), socketPath);

  Outcome meanwhile = Outcome::kUnavailable;
  // Start returns only when its hand-over has been answered or has failed, and nothing answers
  // until SetReceiver below. On this thread the test would block itself.
  std::thread later([&] {
    meanwhile = SingleLaunch(kSignature).Start({"velmo", "mailto:meanwhile"}, nullptr);
  });
  // Destroyed before the program serves anyone: if it still removed the socket file, the launch in
  // the thread could find no owner.
  launcher.reset();
  EXPECT_TRUE(fs::exists(socketPath));
  program->SetReceiver(inbox.Receiver());
  // The join must come before meanwhile is read, since the thread writes it without a lock.
  later.join();
  EXPECT_EQ(meanwhile, Outcome::kHandedOver);
  EXPECT_EQ(inbox.WaitFor(1), (std::vector<Arguments>{{"velmo", "mailto:meanwhile"}}));
  program.reset();
  EXPECT_FALSE(fs::exists(socketPath));
}

TEST(SingleLaunch, StaleSocketDoesNotBlockTheNextStart) {
  DesktopHome home;
  Inbox inbox;
  SingleLaunch first(kSignature);
  // The path is known before Start, so the dead file can be put exactly where the first instance
  // wants to listen.
  LeaveStaleSocket(first.SocketPath());
  ASSERT_EQ(first.Start({"velmo"}, inbox.Receiver()), Outcome::kFirstInstance);
  // Owning is not enough to show that the dead file was replaced; a client must also get through
  // at the same path.
  EXPECT_EQ(SingleLaunch::HandOver(first.SocketPath(), {"velmo", "mailto:after"}, 2000), B_OK);
  EXPECT_EQ(inbox.WaitFor(1), (std::vector<Arguments>{{"velmo", "mailto:after"}}));
}

TEST(SingleLaunch, BadHandOversAreRefusedAndTheListenerGoesOn) {
  DesktopHome home;
  Inbox inbox;
  SingleLaunch first(kSignature);
  ASSERT_EQ(first.Start({"velmo"}, inbox.Receiver()), Outcome::kFirstInstance);
  // Right magic, but a count of ff ff 00 00, low byte first, which is 65535, with no argument
  // behind it.
  std::string tooMany = "VARG" + std::string("\xff\xff\x00\x00", 4);
  const std::vector<std::pair<const char*, std::string>> bad = {
      {"nothing", ""},
      {"garbage", "GET / HTTP/1.0\r\n\r\n"},
      {"too many arguments", tooMany},
      {"oversized", std::string(ArgvHandOver::kMaxBytes + 4096, 'A')},
  };
  for (const auto& [what, bytes] : bad) {
    EXPECT_FALSE(SendRaw(first.SocketPath(), bytes)) << what;
    // A proper hand-over follows each bad one and carries its label. The lists below must then be
    // exactly these labels in order, which shows that the listener survived each time and that
    // nothing of the bad input was delivered.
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
  // Connected but never sends or ends sending. It stays open until the test ends, so the listener
  // cannot be freed by the client's closing.
  LocalSocket silent = LocalSocket::Connect(first.SocketPath(), &error);
  ASSERT_TRUE(silent.IsValid());
  // The listener drops the silent client after its read timeout and then
  // serves this one, well within the client's own wait.
  EXPECT_EQ(
      SingleLaunch::HandOver(first.SocketPath(), {"velmo", "mailto:late"}, SingleLaunch::kClientTimeoutMs),
      B_OK);
  EXPECT_EQ(inbox.WaitFor(1).size(), 1u);
}

TEST(SingleLaunch, IdleClientsDoNotHoldUpALaunch) {
  DesktopHome home;
  Inbox inbox;
  SingleLaunch first(kSignature);
  ASSERT_EQ(first.Start({"velmo"}, inbox.Receiver()), Outcome::kFirstInstance);
  // Each would hold a listener that serves one client at a time for its
  // whole read timeout, longer than a launch waits in all.
  std::vector<LocalSocket> idle;
  for (int i = 0; i < 8; i++) {
    int error = 0;
    // The sockets are kept in the vector so that all eight are still open when the real launch
    // comes.
    idle.push_back(LocalSocket::Connect(first.SocketPath(), &error));
    ASSERT_TRUE(idle.back().IsValid());
  }
  SingleLaunch later(kSignature);
  EXPECT_EQ(later.Start({"velmo", "mailto:behind-idle"}, inbox.Receiver()), Outcome::kHandedOver);
  EXPECT_EQ(inbox.WaitFor(1), (std::vector<Arguments>{{"velmo", "mailto:behind-idle"}}));
}

TEST(SingleLaunch, ALaunchThatCannotHandOverNeverBecomesASecondInstance) {
  struct Case {
    const char* what;
    Arguments arguments;
    bool answer;  // whether the owner takes what it is handed
  };
  const std::vector<Case> cases = {
      {"an owner that does not take the arguments", {"velmo", "mailto:ignored"}, false},
      {"arguments too large to hand over",
       {"velmo", "mailto:" + std::string(ArgvHandOver::kMaxBytes, 'a')},
       true},
  };
  for (const Case& c : cases) {
    DesktopHome home;
    std::vector<Arguments> refused;
    SingleLaunch first(kSignature);
    // This owner answers without storing anything: false in the first case. In the second the
    // arguments are over the bound by themselves, as mailto: adds 7 bytes to kMaxBytes, so the
    // launch must be refused although the owner would accept.
    ASSERT_EQ(first.Start({"velmo"},
                          [&](Arguments, std::string, SingleLaunch::Answer answer) { answer(c.answer); }),
              Outcome::kFirstInstance)
        << c.what;
    SingleLaunch later(kSignature);
    // The result must be kRefused and not kUnavailable, which is the outcome of a launch that runs
    // alone. Here an owner exists, so running alone would make a second instance.
    EXPECT_EQ(later.Start(c.arguments, Inbox().Receiver()), Outcome::kRefused) << c.what;
    EXPECT_NE(later.Problem(), "") << c.what;
  }
}

TEST(SingleLaunch, AnOwnerThatStopsAcceptingSendsLaunchesToTheNextOne) {
  DesktopHome home;
  Inbox inbox;
  SingleLaunch first(kSignature);
  ASSERT_EQ(first.Start({"velmo"}, inbox.Receiver()), Outcome::kFirstInstance);
  first.SetAccepting(false);
  // Polled, because the socket file need not be gone by the time SetAccepting returns. The same
  // holds for its return further down.
  ASSERT_TRUE(Eventually([&] { return !fs::exists(first.SocketPath()); })) << "the socket stays";
  EXPECT_EQ(SingleLaunch::HandOver(first.SocketPath(), {"velmo", "mailto:while-quitting"}, 500),
            B_ENTRY_NOT_FOUND);
  first.SetAccepting(true);
  ASSERT_TRUE(Eventually([&] { return fs::exists(first.SocketPath()); })) << "the socket does not come back";
  EXPECT_EQ(SingleLaunch::HandOver(first.SocketPath(), {"velmo", "mailto:after"}, 3000), B_OK);
  // Comparing the whole inbox also shows that the list sent while the owner was not accepting did
  // not turn up later.
  EXPECT_EQ(inbox.WaitFor(1), (std::vector<Arguments>{{"velmo", "mailto:after"}}));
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
    // Write permission for the group or for others is enough to reject the folder, even though it
    // belongs to the user.
    fs::permissions(home.RuntimeDir(), c.runtimeMode, fs::perm_options::replace);
    if (!c.setRuntime) home.Set("XDG_RUNTIME_DIR", std::nullopt);
    std::string expected = c.expectRuntime ? home.RuntimeDir() : home.Home() + "/.cache/velmo-launch-test";
    EXPECT_EQ(SingleLaunch::RuntimeFolder(kSignature), expected) << c.what;
    if (!c.expectRuntime) {
      // The fallback must be as private as the folder it replaces: mode 0700 once RuntimeFolder
      // has returned.
      EXPECT_EQ(fs::status(expected).permissions() & fs::perms::all, fs::perms::owner_all) << c.what;
    }
  }
}

// The cache folder is the program's own, named by its signature: the
// platform knows no program's name.
TEST(SingleLaunch, TheCacheFolderIsNamedByTheSignature) {
  // The name is what follows application/ and an optional x-vnd., in lower case, with slashes and
  // spaces turned into underscores: x-vnd.a/b c gives a_b_c. Where that would leave nothing or ..,
  // the whole signature is used instead, so application/.. becomes application_.. and cannot lead
  // out of the cache folder.
  const struct {
    const char* signature;
    const char* folder;
  } cases[] = {
      {"application/x-vnd.Velmo", "velmo"},         {"application/x-vnd.Other-Mailer", "other-mailer"},
      {"APPLICATION/X-VND.Loud", "loud"},           {"application/plain.name", "plain.name"},
      {"application/x-vnd.a/b c", "a_b_c"},         {"application/..", "application_.."},
      {"application/x-vnd.", "application_x-vnd."},
  };
  for (const auto& c : cases) {
    DesktopHome home;
    home.Set("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(SingleLaunch::RuntimeFolder(c.signature), home.Home() + "/.cache/" + c.folder) << c.signature;
    SingleLaunch launch(c.signature);
    EXPECT_EQ(fs::path(launch.SocketPath()).parent_path(), home.Home() + "/.cache/" + c.folder)
        << c.signature;
  }
}

TEST(SingleLaunch, RuntimeFolderTooLongForTheSocketFallsBackToTheCache) {
  DesktopHome home;
  // The folder is private and exists, so only its length of 100 bytes rules it out. Both launches
  // must reach the same fallback on their own, or they would never meet.
  home.Set("XDG_RUNTIME_DIR", LongFolder(home, "run-", 100));
  Inbox inbox;
  SingleLaunch first(kSignature);
  EXPECT_EQ(fs::path(first.SocketPath()).parent_path(), home.Home() + "/.cache/velmo-launch-test");
  EXPECT_EQ(first.Start({"velmo"}, inbox.Receiver()), Outcome::kFirstInstance);
  SingleLaunch later(kSignature);
  EXPECT_EQ(later.Start({"velmo", "mailto:via-cache"}, inbox.Receiver()), Outcome::kHandedOver);
}

TEST(SingleLaunch, WhenNoFolderFitsTheSocketTheLaunchRunsAloneAndSaysWhy) {
  DesktopHome home;
  home.Set("XDG_RUNTIME_DIR", LongFolder(home, "run-", 100));
  home.Set("XDG_CACHE_HOME", LongFolder(home, "cache-", 100));
  SingleLaunch alone(kSignature);
  // An empty path means that neither folder can hold the socket. Start must then report
  // kUnavailable with a reason, not fail silently.
  EXPECT_EQ(alone.SocketPath(), "");
  EXPECT_EQ(alone.Start({"velmo"}, Inbox().Receiver()), Outcome::kUnavailable);
  EXPECT_NE(alone.Problem(), "");
}

TEST(SingleLaunch, WithoutCacheVariableFallsBackUnderHome) {
  DesktopHome home;
  // A relative path would depend on the directory each launch was started in, so it is treated
  // like a missing one.
  home.Set("XDG_RUNTIME_DIR", std::string("relative/run"));
  home.Set("XDG_CACHE_HOME", std::nullopt);
  EXPECT_EQ(SingleLaunch::RuntimeFolder(kSignature), home.Home() + "/.cache/velmo-launch-test");
  Inbox inbox;
  SingleLaunch first(kSignature);
  EXPECT_EQ(first.Start({"velmo"}, inbox.Receiver()), Outcome::kFirstInstance);
}

// Starts the probe program; returns its process id.
pid_t StartProbe(const std::string& output, size_t expected, const std::string& tag) {
  std::vector<std::string> arguments = {SINGLE_LAUNCH_PROBE, output, std::to_string(expected),
                                        "mailto:" + tag};
  std::vector<char*> argv;
  // The pointers refer to the strings in arguments, which must stay unchanged until the program is
  // spawned. The null pointer added after the loop ends the list, as posix_spawn requires.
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
  for (auto [launches, longRuntime] : {std::pair{2u, false}, {8u, false}, {8u, true}}) {
    DesktopHome home;
    // A runtime folder too long for the socket: the launches meet in the cache.
    if (longRuntime) home.Set("XDG_RUNTIME_DIR", LongFolder(home, "run-", 100));
    std::string output = home.Home() + "/out";
    fs::create_directories(output);
    std::vector<pid_t> pids;
    // Each probe is told to expect launches - 1 lists, since any of them may become the owner.
    // With 8 launches the owner waits for 7 lists.
    for (size_t i = 0; i < launches; i++) pids.push_back(StartProbe(output, launches - 1, std::to_string(i)));
    for (pid_t pid : pids) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      // Both the owner and a launch that handed over exit with 0; the probe returns 3 when it
      // could do neither.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "launch " << pid;
    }
    std::vector<fs::path> owners, lists;
    for (const auto& entry : fs::directory_iterator(output))
      (entry.path().filename().string().rfind("owner-", 0) == 0 ? owners : lists).push_back(entry.path());
    ASSERT_EQ(owners.size(), 1u) << launches << " launches";
    std::set<std::string> links;
    // The link is the last argument and so the last line of each file. The set drops duplicates: 8
    // launches must give 7 lists and the owner's own, 8 different links in all, so a list
    // delivered twice cannot hide a lost one.
    for (const fs::path& path : lists) links.insert(ReadLines(path).back());
    links.insert(ReadLines(owners[0]).back());
    EXPECT_EQ(links.size(), launches) << "every launch's list reached the one owner";
    EXPECT_EQ(lists.size(), launches - 1);
  }
}

// A hundred launches with a hundred links at once, no instance running:
// one instance, and every link is either shown there or its launch ended
// non-zero with a message. None may be acknowledged and lost.
TEST(SingleLaunch, AHundredSimultaneousLaunchesLoseNoLink) {
  constexpr size_t kLaunches = 100;
  DesktopHome home;
  const std::string output = home.Home() + "/out";
  fs::create_directories(output);
  std::vector<pid_t> pids;
  for (size_t i = 0; i < kLaunches; i++) {
    std::vector<std::string> arguments = {LAUNCH_FLOOD_PROBE, output, std::to_string(kLaunches),
                                          "mailto:flood-" + std::to_string(i) + "@example.org"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string errors = output + "/stderr-" + std::to_string(i);
    // Descriptor 2 of each launch goes to a file of its own, so that a message can later be
    // matched to the link it belongs to.
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    pids.push_back(pid);
  }
  // Every launch but the instance ends by itself; the instance is then
  // ended as the system ends it.
  std::vector<int> statuses(kLaunches, -1);
  size_t ended = 0;
  const bool othersEnded = Eventually([&] {
    for (size_t i = 0; i < kLaunches; i++) {
      int status = 0;
      // A launch can be collected only once, so those with a status are skipped; -1 marks one that
      // still runs. WNOHANG keeps the poll from blocking on the instance, which does not end by
      // itself here.
      if (statuses[i] == -1 && waitpid(pids[i], &status, WNOHANG) == pids[i]) {
        statuses[i] = status;
        ended++;
      }
    }
    return ended == kLaunches - 1;
  });
  std::vector<pid_t> owners;
  for (const auto& entry : fs::directory_iterator(output)) {
    const std::string name = entry.path().filename().string();
    // The process id starts after the six characters of owner-.
    if (name.rfind("owner-", 0) == 0) owners.push_back(pid_t(std::stol(name.substr(6))));
  }
  ASSERT_EQ(owners.size(), 1u);
  // Sent even if some launches are still running. That failure is reported only afterwards, so the
  // instance does not outlive the test because of it.
  kill(owners[0], SIGTERM);
  for (size_t i = 0; i < kLaunches; i++) {
    if (pids[i] != owners[0]) continue;
    // This wait may block, as the instance has just been told to end. Its status is needed below
    // in case its own link was not shown.
    EXPECT_EQ(waitpid(pids[i], &statuses[i], 0), pids[i]);
  }
  EXPECT_TRUE(othersEnded) << kLaunches - 1 - ended << " launches still running besides the instance";
  const std::vector<std::string> shownLines = ReadLines(output + "/shown");
  const std::set<std::string> shown(shownLines.begin(), shownLines.end());
  size_t refused = 0;
  for (size_t i = 0; i < kLaunches; i++) {
    const std::string link = "mailto:flood-" + std::to_string(i) + "@example.org";
    // A link that was shown needs no further check, whatever its launch returned. Any other must
    // come from a launch that exited with a non-zero status; one killed by a signal does not count
    // as refused.
    if (shown.count(link)) continue;
    refused++;
    const bool failed = WIFEXITED(statuses[i]) && WEXITSTATUS(statuses[i]) != 0;
    EXPECT_TRUE(failed) << link << " was neither shown nor refused (wait status " << statuses[i] << ")";
    std::ifstream errors(output + "/stderr-" + std::to_string(i));
    std::string message((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
    EXPECT_NE(message, "") << link << " was refused without a message";
  }
  std::cout << shown.size() << " links shown, " << refused << " launches refused with a message\n";
}

}  // namespace
