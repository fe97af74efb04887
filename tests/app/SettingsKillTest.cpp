// SPDX-License-Identifier: MIT
// The settings file survives a kill -9 at any moment of a save: started
// again and again, a program that saves in a loop is killed at a random
// moment, and the file must always decode to the old or the new settings,
// never to a mix or to nothing. The suite kills it a few dozen times;
// scripts/kill-save.sh N runs the same test N times (VELMO_KILL_COUNT).
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "common/CommandCodes.h"
#include "common/SettingsKeys.h"
#include "platform/app/BMessage.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempHome.h"

namespace {

constexpr char kProbe[] = SETTINGS_SAVE_PROBE;
constexpr int kSuiteKills = 30;

int Kills() {
  const char* count = getenv("VELMO_KILL_COUNT");
  return count ? std::atoi(count) : kSuiteKills;
}

// What a decoded file holds: which of the probe's two variants, or why none.
std::string Variant(const std::string& bytes) {
  BMessage settings;
  if (settings.Unflatten(bytes.data(), ssize_t(bytes.size())) != B_OK)
    return "undecodable, " + std::to_string(bytes.size()) + " bytes";
  if (settings.what != MSG_SETTINGS) return "another command code";
  type_code type;
  int32 servers = 0;
  settings.GetInfo(kServerNickKey.name, &type, &servers);
  const int32 encoding = settings.FindInt32(kEncodingKey.name);
  if (encoding == 1 && servers == 300) return "first";
  if (encoding == 2 && servers == 200) return "second";
  return "a mix: encoding " + std::to_string(encoding) + ", " + std::to_string(servers) + " servers";
}

TEST(SettingsSave, KilledAtAnyMomentTheFileDecodesToTheOldOrTheNewSettings) {
  TempHome home;
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> delayUs(0, 40000);
  const int kills = Kills();
  for (int k = 0; k < kills; k++) {
    ChildProcess probe({kProbe});
    ASSERT_EQ(probe.ReadLine(std::chrono::seconds(60)), "saving") << "kill " << k;
    // The moment of the kill is what varies; nothing is waited for here.
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    const ChildProcess::Status status = probe.Stop(SIGKILL, std::chrono::seconds(30));
    ASSERT_TRUE(status && WIFSIGNALED(*status)) << ChildProcess::Describe(status);
    const std::string found = Variant(home.ReadFile(".config/Velmo.cf"));
    ASSERT_TRUE(found == "first" || found == "second") << "after kill " << k << ": " << found;
  }
}

}  // namespace
