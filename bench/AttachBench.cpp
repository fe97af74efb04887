// SPDX-License-Identifier: MIT
// The memory a large attachment adds to a send: the mail with one file of
// 40 MiB made into the bytes the server stores, put into the outbox, sent
// by the delivery job to the fast local sink (SmtpSink) and taken out
// again, as the form's send does. The figure is the growth of the peak
// resident size (VmHWM, reset before through /proc/self/clear_refs) over
// the whole send, beside the file's size. The outbox takes mails of at
// most Outbox::kMaxBytes, so 40 MiB is about the largest file it takes.
//
// Usage: attach_bench
// Ends with a FIGURE| line: the peak added, with the file's size as the
// reference.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "SmtpSink.h"
#include "delivery/Attachment.h"
#include "delivery/DeliveryJob.h"
#include "delivery/Encodings.h"
#include "delivery/Outbox.h"
#include "delivery/OutgoingMail.h"
#include "tests/support/TempHome.h"

namespace {

constexpr size_t kFileBytes = 40u << 20;
constexpr double kMiB = 1 << 20;

class Unwatched : public DeliveryListener {
 public:
  void Progress(const DeliveryEvent&) override {}
};

// The peak resident size so far, in bytes (VmHWM of /proc/self/status).
double PeakResident() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) * 1024;
  return 0;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

}  // namespace

int main() {
  TempHome home;
  const std::string path = home.Home() + "/big.bin";
  {
    std::ofstream file(path, std::ios::binary);
    std::string block(1 << 20, '\0');
    for (size_t i = 0; i < block.size(); i++) block[i] = char((i * 131 + i / 977) & 255);
    for (size_t written = 0; written < kFileBytes; written += block.size()) file << block;
  }
  SmtpSink sink;
  if (sink.Port() == 0) Fail("no sink");
  ResetPeak();
  const double before = PeakResident();
  {
    OutgoingMail mail("me@example.org", "you@example.net", "A large file", "See the file.",
                      kNoConversionIndex);
    mail.Attach({Attachment(path, "application/octet-stream")});
    std::string message, failure;
    if (!mail.Stored(MessageStamp::Now(), &message, &failure)) Fail(failure.c_str());
    const OutboxMail stored{"127.0.0.1",       sink.Port(), mail.Sender(),
                            mail.Recipients(), "",          std::move(message)};
    Outbox::Held held;
    if (Outbox().Put(stored, &held) != B_OK) Fail("the outbox could not be written");
    const DeliveryJob::Message job = stored.JobMessage();
    Unwatched listener;
    if (!DeliveryJob("127.0.0.1", sink.Port(), job).Run(listener).Sent()) Fail("the send to the sink failed");
    Outbox().Remove(&held);
  }
  const double added = (PeakResident() - before) / kMiB;
  std::fprintf(stderr, "peak resident size added by a send of a %.0f MiB attachment: %.1f MiB\n",
               kFileBytes / kMiB, added);
  std::printf("FIGURE|send of a 40 MiB attachment, peak memory added (MiB)|%.1f|%.1f|-\n", added,
              kFileBytes / kMiB);
  return 0;
}
