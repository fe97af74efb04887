// SPDX-License-Identifier: MIT
// A mail with one file of 100 MiB, as the form's send makes it: the file
// read and encoded into the outbox's file, then sent from there by the
// delivery job to the fast local sink (SmtpSink), which throws it away;
// against curl --upload-file of the very message (its stored bytes, as a
// file) to the same sink.
//
// Memory: Velmo's figure is the growth of this process's peak resident
// size (VmHWM, reset before through /proc/self/clear_refs) over the queue
// and the send together; curl's is its own peak (GNU time's %M), of
// which most is the program itself. Time: the send from the outbox's
// file, which is what curl does with its file, and beside it the queue
// (reading, encoding, writing and flushing the outbox's file).
//
// Usage: attach_bench [ROUNDS]   (default 3; the two alternate)
// Ends with FIGURE| lines: Velmo's figure, then curl's; times are the
// medians of the rounds, peaks the most of any round.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "SmtpSink.h"
#include "delivery/Attachment.h"
#include "delivery/DeliveryJob.h"
#include "delivery/Encodings.h"
#include "delivery/Outbox.h"
#include "delivery/OutgoingMail.h"
#include "platform/storage/BFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempHome.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kFileBytes = 100u << 20;
constexpr double kMiB = 1 << 20;
const MessageStamp kStamp(1797925364, 3600, "20261222084244.0123456789abcdef");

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

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Most(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

OutgoingMail Mail(const std::string& path) {
  OutgoingMail mail("me@example.org", "you@example.net", "A large file", "See the file.", kNoConversionIndex);
  mail.Attach({Attachment(path, "application/octet-stream")});
  return mail;
}

// The stored message as a file for curl, written a piece at a time.
void WriteMessageFile(const OutgoingMail& mail, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  std::string failure;
  const auto write = [&out](std::string_view bytes) {
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return out ? B_OK : B_IO_ERROR;
  };
  if (mail.Write(kStamp, write, &failure) != B_OK) Fail(failure.c_str());
}

struct Round {
  double queueSeconds = 0, sendSeconds = 0, peakBytes = 0;
};

// One send as the form makes it: into the outbox, then from its file.
Round VelmoRound(const std::string& path, uint16_t port) {
  Round round;
  ResetPeak();
  const double before = PeakResident();
  const OutgoingMail mail = Mail(path);
  const OutboxMail envelope{"127.0.0.1", port, mail.Sender(), mail.Recipients(), "", ""};
  std::string failure;
  Outbox::Held held;
  OutboxMail stored;
  const Clock::time_point queue = Clock::now();
  if (Outbox().Put(
          envelope, [&](const Maildir::Sink& put) { return mail.Write(kStamp, put, &failure); }, &held,
          &stored) != B_OK)
    Fail(("the outbox could not be written: " + failure).c_str());
  round.queueSeconds = SecondsSince(queue);
  const Clock::time_point send = Clock::now();
  BFile body;
  if (stored.OpenBody(&body) != B_OK) Fail("the outbox's file could not be opened");
  const DeliveryJob::Message job = stored.JobMessage(&body);
  Unwatched listener;
  if (!DeliveryJob("127.0.0.1", port, job).Run(listener).Sent()) Fail("the send to the sink failed");
  round.sendSeconds = SecondsSince(send);
  Outbox().Remove(&held);
  round.peakBytes = PeakResident() - before;
  return round;
}

// curl's send of the message file: its own time (%{time_total}, from
// before it connects, as Velmo's send is timed) and its own peak.
Round CurlRound(const std::string& message, uint16_t port) {
  Round round;
  const ChildProcess::Result run = ChildProcess::Run(
      {"/usr/bin/time", "-f", "%M", "-o", message + ".peak", "curl", "-s", "-S",
       "smtp://127.0.0.1:" + std::to_string(port), "--mail-from", "me@example.org", "--mail-rcpt",
       "you@example.net", "--upload-file", message, "-o", "/dev/null", "-w", "%{time_total}\n"},
      std::chrono::minutes(5));
  round.sendSeconds = std::atof(run.output.c_str());
  std::ifstream peak(message + ".peak");
  double kib = 0;
  if (!run.Succeeded() || !(peak >> kib)) Fail(("curl failed: " + run.output).c_str());
  round.peakBytes = kib * 1024;
  return round;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  TempHome home;
  const std::string path = home.Home() + "/big.bin";
  {
    std::ofstream file(path, std::ios::binary);
    std::string block(1 << 20, '\0');
    for (size_t i = 0; i < block.size(); i++) block[i] = char((i * 131 + i / 977) & 255);
    for (size_t written = 0; written < kFileBytes; written += block.size()) file << block;
  }
  const std::string message = home.Home() + "/message.eml";
  WriteMessageFile(Mail(path), message);
  SmtpSink sink;
  if (sink.Port() == 0) Fail("no sink");
  std::vector<double> queue, send, peak, curlSend, curlPeak;
  for (int i = 0; i < rounds; i++) {
    const Round velmo = VelmoRound(path, sink.Port());
    const Round curl = CurlRound(message, sink.Port());
    queue.push_back(velmo.queueSeconds);
    send.push_back(velmo.sendSeconds);
    peak.push_back(velmo.peakBytes);
    curlSend.push_back(curl.sendSeconds);
    curlPeak.push_back(curl.peakBytes);
  }
  const double file = kFileBytes / kMiB, ratio = Median(send) / Median(curlSend);
  std::fprintf(stderr, "a %.0f MiB attachment, %d rounds (times: medians; peaks: the most):\n", file, rounds);
  std::fprintf(stderr,
               "  Velmo: queued in %.3f s, sent from the outbox in %.3f s, peak memory added %.1f MiB\n",
               Median(queue), Median(send), Most(peak) / kMiB);
  std::fprintf(stderr, "  curl --upload-file: sent in %.3f s, peak memory %.1f MiB\n", Median(curlSend),
               Most(curlPeak) / kMiB);
  std::fprintf(stderr, "  send time %.2fx curl's\n", ratio);
  std::printf("FIGURE|send of a 100 MiB attachment, peak memory added (MiB)|%.1f|%.1f|under %.0f\n",
              Most(peak) / kMiB, Most(curlPeak) / kMiB, file);
  std::printf("FIGURE|send of a 100 MiB attachment from the outbox (s)|%.3f|%.3f|1.2x curl\n", Median(send),
              Median(curlSend));
  return 0;
}
