// SPDX-License-Identifier: MIT
// A single-launch application without a display, for the flood of
// launches: started as `launch_flood_probe OUTPUT_DIR TAG mailto:...`.
// The instance writes OUTPUT_DIR/owner-PID, appends every link that its
// ArgvReceived gets (its own first) to OUTPUT_DIR/shown, one a line, and
// runs until SIGTERM (or a minute without links). Every
// other launch ends as the platform ends it: 0 once the instance took its
// link, 1 with a message on standard error when it could not hand it over.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/app/BApplication.h"
#include "platform/launch/LaunchAttributes.h"

namespace {

constexpr char kSignature[] = "application/x-vnd.Velmo-flood-probe";
[[maybe_unused]] const BLaunchAttributes kAttributes(kSignature, B_SINGLE_LAUNCH,
                                                     "velmo-flood-probe.desktop");

class FloodProbe : public BApplication {
 public:
  explicit FloodProbe(std::string output) : BApplication(kSignature), fOutput(std::move(output)) {}

  void ReadyToRun() override {
    const std::string owner = fOutput + "/owner-" + std::to_string(getpid());
    close(open(owner.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    fQuitter = std::thread([this] {
      std::unique_lock lock(fMutex);
      while (!fEnded && fChanged.wait_for(lock, std::chrono::minutes(1)) != std::cv_status::timeout) {}
      PostMessage(B_QUIT_REQUESTED);
    });
  }

  void ArgvReceived(int32 argc, char** argv) override {
    if (argc < 4) return;
    const std::string line = std::string(argv[3]) + "\n";
    const int fd = open((fOutput + "/shown").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    [[maybe_unused]] ssize_t written = write(fd, line.data(), line.size());
    close(fd);
    std::lock_guard lock(fMutex);
    fChanged.notify_all();  // a link came: the minute starts again
  }

  void JoinQuitter() {
    {
      std::lock_guard lock(fMutex);
      fEnded = true;
      fChanged.notify_all();
    }
    if (fQuitter.joinable()) fQuitter.join();
  }

 private:
  std::string fOutput;
  std::mutex fMutex;
  std::condition_variable fChanged;
  bool fEnded = false;
  std::thread fQuitter;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  auto* probe = new FloodProbe(argv[1]);
  probe->Run();
  probe->JoinQuitter();
  delete probe;
  return 0;
}
