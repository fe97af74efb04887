// SPDX-License-Identifier: MIT
// How fast the outbox drains: MAILS mails waiting in Velmo's outbox, sent
// one after the other by the program's OutboxSender (on its own looper, as
// a start or "Send now" sends them), against msmtpq (Debian's msmtp
// package) flushing the same mails from its own queue through msmtp, one
// msmtp process per mail, to the same local server: aiosmtpd, which stores
// every message (tests/support/RealSmtpServer). The queues are filled
// before the clock starts; a round ends when the last mail was taken (the
// sender's last report; msmtpq's exit). Alternating, medians. The home is
// a temporary one without a session bus, so no notification is shown.
//
// Usage: outbox_drain_bench [rounds] [mails]   (default 3 and 1000)
// Ends with a FIGURE| line: the seconds the whole drain took, Velmo and
// msmtpq.
// Without msmtpq it says so and exits 0 without a figure.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "Samples.h"
#include "app/OutboxSender.h"
#include "common/CommandCodes.h"
#include "delivery/Outbox.h"
#include "platform/app/BLooper.h"
#include "platform/app/BMessenger.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RealSmtpServer.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kMsmtpq[] = "/usr/libexec/msmtp/msmtpq/msmtpq";
constexpr char kMsmtp[] = "/usr/bin/msmtp";
constexpr char kSender[] = "me@example.org";
constexpr char kRecipient[] = "you@example.net";

// The message of mail `n`, with line ends `end`.
std::string Message(int n, const char* end) {
  return std::string("Date: Tue, 22 Dec 2026 08:42:44 +0100") + end + "From: " + kSender + end +
         "To: " + kRecipient + end + "Subject: Queued mail " + std::to_string(n) + end + "Message-ID: <" +
         std::to_string(n) + ".drain@example.org>" + end + "MIME-Version: 1.0" + end +
         "Content-Type: text/plain; charset=UTF-8" + end + "Content-Transfer-Encoding: 7bit" + end + end +
         "Hi!" + end + "This mail waited in a queue." + end;
}

// Counts the sender's reports, one for each mail it has done with.
class ReportCounter : public BLooper {
 public:
  ReportCounter() : BLooper("report counter") {}
  void MessageReceived(BMessage* message) override {
    if (message->what != MSG_OUTBOX_REPORT) return BLooper::MessageReceived(message);
    bool failed = false;
    message->FindBool("failed", &failed);
    std::lock_guard<std::mutex> lock(fMutex);
    fReports++;
    fFailed += failed;
    fWake.notify_all();
  }
  // Waits until `count` reports came; false after `bound` or when one failed.
  bool WaitFor(int count, std::chrono::seconds bound) {
    std::unique_lock<std::mutex> lock(fMutex);
    return fWake.wait_for(lock, bound, [&] { return fReports >= count; }) && fFailed == 0;
  }
  void Reset() {
    std::lock_guard<std::mutex> lock(fMutex);
    fReports = fFailed = 0;
  }

 private:
  std::mutex fMutex;
  std::condition_variable fWake;
  int fReports = 0;
  int fFailed = 0;
};

int Stored(const RealSmtpServer& server) {
  int count = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(server.Folder()))
    count += entry.path().extension() == ".eml";
  return count;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

void VelmoRound(const RealSmtpServer& server, int mails, ReportCounter* counter, BMessenger sender,
                Samples* samples) {
  for (int n = 0; n < mails; n++) {
    OutboxMail mail{"127.0.0.1", server.Port(), kSender, {kRecipient}, "", Message(n, "\r\n")};
    Outbox::Held held;
    if (Outbox().Put(mail, &held) != B_OK) Fail("the outbox could not be written");
  }
  const int before = Stored(server);
  counter->Reset();
  const Clock::time_point start = Clock::now();
  sender.SendMessage(MSG_SEND_OUTBOX);
  if (!counter->WaitFor(mails, 30min)) Fail("Velmo's outbox did not drain");
  samples->AddMilliseconds(Clock::now() - start);
  // The last mail's file goes just after its report.
  if (!Eventually([&] { return Outbox().Names().empty() && Stored(server) == before + mails; }))
    Fail("the server did not store every mail of Velmo's outbox");
}

void MsmtpqRound(const RealSmtpServer& server, int mails, const std::string& queue, const std::string& home,
                 Samples* samples) {
  fs::create_directories(queue);
  fs::permissions(queue, fs::perms::owner_all);
  const std::string arguments = "--host=127.0.0.1 --port=" + std::to_string(server.Port()) +
                                " --auth=off --tls=off -f " + kSender + " -- " + kRecipient + "\n";
  for (int n = 0; n < mails; n++) {
    char id[64];
    std::snprintf(id, sizeof id, "2026-12-22-08.42.44-%05d", n);
    std::ofstream(queue + "/" + id + ".mail") << Message(n, "\n");
    std::ofstream(queue + "/" + id + ".msmtp") << arguments;
  }
  const int before = Stored(server);
  const Clock::time_point start = Clock::now();
  const ChildProcess::Result run =
      ChildProcess::Run({kMsmtpq, "--q-mgmt", "-r"}, 30min,
                        {"MSMTPQ_Q=" + queue, "MSMTPQ_LOG=" + home + "/msmtpq.log", "EMAIL_CONN_TEST=x",
                         std::string("MSMTP=") + kMsmtp});
  samples->AddMilliseconds(Clock::now() - start);
  if (!run.Succeeded()) Fail("msmtpq -r failed");
  if (!fs::is_empty(queue) || !Eventually([&] { return Stored(server) == before + mails; }))
    Fail("the server did not store every mail of msmtpq's queue");
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  const int mails = argc > 2 ? std::atoi(argv[2]) : 1000;
  if (!fs::exists(kMsmtpq) || !fs::exists(kMsmtp)) {
    std::fprintf(stderr, "skipped: msmtpq and msmtp (Debian's msmtp package) are not installed\n");
    return 0;
  }
  const TempHome home;
  const RealSmtpServer server;
  if (server.Port() == 0) Fail("aiosmtpd did not start (python3-aiosmtpd)");
  ReportCounter* counter = new ReportCounter;
  counter->Run();
  OutboxSender* outboxSender = new OutboxSender(BMessenger(counter));
  outboxSender->Run();
  const BMessenger sender(outboxSender);
  const std::string queue = home.Home() + "/msmtp.queue";

  Samples velmo, msmtpq;
  VelmoRound(server, 10, counter, sender, &velmo);  // warm-up
  MsmtpqRound(server, 10, queue, home.Home(), &msmtpq);
  velmo = msmtpq = Samples();
  for (int round = 0; round < rounds; round++) {
    VelmoRound(server, mails, counter, sender, &velmo);
    MsmtpqRound(server, mails, queue, home.Home(), &msmtpq);
  }
  std::fprintf(stderr, "Velmo's OutboxSender, %d mails: %s\n", mails, velmo.Summary("ms").c_str());
  std::fprintf(stderr, "msmtpq --q-mgmt -r through msmtp, %d mails: %s\n", mails,
               msmtpq.Summary("ms").c_str());
  std::fprintf(stderr, "mails per second: Velmo %.1f, msmtpq %.1f\n", mails * 1000.0 / velmo.Median(),
               mails * 1000.0 / msmtpq.Median());
  std::printf("FIGURE|outbox drain, %d queued mails to aiosmtpd, against msmtpq (s)|%.2f|%.2f|1.0x\n", mails,
              velmo.Median() / 1000, msmtpq.Median() / 1000);
  for (BLooper* looper : {static_cast<BLooper*>(outboxSender), static_cast<BLooper*>(counter)}) {
    looper->Lock();
    looper->Quit();
  }
  return 0;
}
