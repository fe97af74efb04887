// SPDX-License-Identifier: MIT
// The real velmo executable, started as a user would start it, in a
// temporary home: it must end cleanly on SIGTERM and leave valid settings.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "common/CommandCodes.h"
#include "common/SettingsKeys.h"
#include "platform/app/BMessage.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempHome.h"

namespace {

// The build's velmo executable; CMake passes its path.
constexpr char kVelmoExecutable[] = VELMO_EXECUTABLE;

// True once the process blocks SIGTERM, which the application object does
// when it is made: from then on a SIGTERM is a quit request, not a kill.
bool BlocksSigterm(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigBlk:", 0) != 0) continue;
    unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return mask & (1ull << (SIGTERM - 1));
  }
  return false;
}

class VelmoProcess {
 public:
  VelmoProcess() {
    fPid = fork();
    if (fPid == 0) {
      execl(kVelmoExecutable, "velmo", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~VelmoProcess() {
    if (fPid > 0 && !fReaped) {
      kill(fPid, SIGKILL);
      waitpid(fPid, nullptr, 0);
    }
  }

  // Waits until the program is up and still running.
  ::testing::AssertionResult WaitUntilRunning() {
    const bool running = Eventually([&] { return Reaped() || BlocksSigterm(fPid); });
    if (fReaped) return ::testing::AssertionFailure() << "velmo ended at start, status " << fStatus;
    if (!running) return ::testing::AssertionFailure() << "velmo did not start within the bound";
    return ::testing::AssertionSuccess();
  }

  // Sends SIGTERM and waits for the exit; the wait status, or -1.
  int Terminate() {
    kill(fPid, SIGTERM);
    return Eventually([&] { return Reaped(); }) ? fStatus : -1;
  }

 private:
  // Whether the program has ended, keeping its wait status.
  bool Reaped() {
    if (!fReaped && waitpid(fPid, &fStatus, WNOHANG) == fPid) fReaped = true;
    return fReaped;
  }

  pid_t fPid = -1;
  int fStatus = 0;
  bool fReaped = false;
};

void ExpectValidSettings(const TempHome& temp) {
  std::string bytes = temp.ReadFile(".config/Velmo.cf");
  BMessage config;
  ASSERT_EQ(config.Unflatten(bytes.data(), ssize_t(bytes.size())), B_OK) << bytes.size() << " bytes";
  EXPECT_EQ(config.what, MSG_SETTINGS);
  BRect frame;
  EXPECT_EQ(config.FindRect(kWindowFrameKey.name, &frame), B_OK);
  EXPECT_EQ(config.FindInt32(kEncodingKey.name), 10) << "UTF-8";
}

void RunAndTerminate() {
  VelmoProcess velmo;
  ASSERT_TRUE(velmo.WaitUntilRunning());
  int status = velmo.Terminate();
  ASSERT_NE(status, -1) << "velmo did not end after SIGTERM";
  ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(VelmoProcess, EndsOnSigtermAndLeavesTheSettingsFile) {
  TempHome temp;
  RunAndTerminate();
  ExpectValidSettings(temp);
}

TEST(VelmoProcess, RunsOverADamagedSettingsFileAndRewritesIt) {
  TempHome temp;
  std::mt19937 random(7);
  std::string noise(8192, '\0');
  for (char& c : noise) c = char(random());
  temp.WriteFile(".config/Velmo.cf", noise);
  RunAndTerminate();
  ExpectValidSettings(temp);
}

}  // namespace
