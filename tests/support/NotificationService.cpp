// SPDX-License-Identifier: MIT
#include "tests/support/NotificationService.h"

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace std::chrono_literals;

// Runs the Python notification daemon as a child process and reads back the record file whose path
// it is given. The constructor blocks for up to 20 seconds, and any first line but "ready" leaves
// Running false.
NotificationService::NotificationService(const std::string& folder, bool markup)
    : fRecord(folder + "/notifications.jsonl") {
  // A record left in the folder by an earlier service would otherwise count as this one's.
  std::remove(fRecord.c_str());
  std::vector<std::string> argv{VELMO_SOURCE_DIR "/tests/support/notification_daemon.py", fRecord};
  if (markup) argv.push_back("--markup");
  fService = std::make_unique<ChildProcess>(argv);
  fRunning = fService->ReadLine(20s) == "ready";
}

NotificationService::~NotificationService() = default;

std::string NotificationService::Shown() const {
  std::ifstream in(fRecord);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
