// SPDX-License-Identifier: MIT
// Velmo's send path against curl, in one run, alternating, both talking to
// the same fast local sink (SmtpSink):
//
//   small send   a three-line mail
//   20 MiB send  lines of 72 characters, one in eight beginning with a dot
//
// Velmo's figure is the conversation alone, from VelmoConnection's
// construction (which resolves the host) to the reply to QUIT, with the
// header block and the body made beforehand as the window makes them
// (OutgoingMail, UTF-8); the time to make them is printed on its own line.
// curl's figure is its own %{time_total} for the same message, read from a
// file with CR LF line ends: name lookup, connect and the whole exchange.
//
// Peak memory: Velmo's is the growth of this process's peak resident set
// over one 20 MiB send (the body the window holds is made before), curl's
// its whole peak resident set for the same message, as /usr/bin/time
// reports it (a child of this process would count this process's pages
// from before its exec); both over the body's size.
//
// Usage: send_bench [small-rounds] [large-rounds]   (default 41 and 11)
//        send_bench memory [encoding]               (one 20 MiB send each;
//            encoding 10, UTF-8, by default, 0 for ISO-8859-1)
// Each run ends with FIGURE| lines for scripts/bench.sh.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SmtpSink.h"
#include "delivery/Encodings.h"
#include "delivery/OutgoingMail.h"
#include "delivery/VelmoConnection.h"
#include "tests/support/ChildProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kFrom[] = "me@example.org";
const char kTo[] = "you@example.net";
const MessageStamp kStamp(1797925364, 3600, "20261222084244.0123456789abcdef");

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string LargeBody(size_t size) {
  std::string body;
  body.reserve(size + 80);
  for (size_t line = 0; body.size() < size; line++) {
    body += line % 8 == 0 ? '.' : 'L';
    body += std::string(70, char('a' + line % 26));
    body += '\n';
  }
  return body;
}

// The message as a file for curl: the same header block, CR LF line ends
// (curl escapes the leading dots itself).
std::string WriteMessageFile(const std::string& folder, const char* name, const OutgoingMail& mail) {
  const std::string path = folder + "/" + name;
  std::ofstream out(path, std::ios::binary);
  out << mail.Header(kStamp);
  const std::string_view body = mail.Body();
  for (size_t at = 0; at < body.size();) {
    const size_t lf = std::min(body.find('\n', at), body.size());
    out.write(body.data() + at, std::streamsize(lf - at));
    out << "\r\n";
    at = lf + 1;
  }
  return path;
}

// Milliseconds of one whole conversation, or a negative value on failure.
double VelmoSend(uint16_t port, const OutgoingMail& mail, const std::string& header) {
  const Clock::time_point start = Clock::now();
  VelmoConnection c("127.0.0.1", port);
  const bool sent = c.Exists() && c.Worked() && c.Create() && c.Connect() && c.ReceiveData() > 0 &&
                    c.Identify() && c.SendExpd(mail.Sender().c_str()) &&
                    c.SendDest(mail.Recipients()[0].c_str()) &&
                    c.SendData(header, mail.Body(), mail.QuotedPrintable()) && c.Quit();
  return sent ? MillisecondsSince(start) : -1;
}

double CurlSend(uint16_t port, const std::string& file) {
  const ChildProcess::Result run =
      ChildProcess::Run({"curl", "-s", "-S", "smtp://127.0.0.1:" + std::to_string(port), "--mail-from", kFrom,
                         "--mail-rcpt", kTo, "-T", file, "-o", "/dev/null", "-w", "%{time_total}\n"},
                        std::chrono::minutes(2));
  return run.Succeeded() ? std::atof(run.output.c_str()) * 1000 : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

struct Figure {
  const char* name;
  std::vector<double> velmo, curl;
};

void Print(const Figure& f) {
  const double velmo = Median(f.velmo), curl = Median(f.curl);
  std::printf("%-34s %10.3f ms %10.3f ms %8.2fx   (%zu rounds)\n", f.name, velmo, curl, velmo / curl,
              f.velmo.size());
}

long PeakKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// curl's peak resident set in KiB for sending `file`, or -1 on failure.
long CurlPeakKiB(uint16_t port, const std::string& file) {
  const ChildProcess::Result run =
      ChildProcess::Run({"/usr/bin/time", "-f", "%M", "-o", file + ".peak", "curl", "-s", "-S",
                         "smtp://127.0.0.1:" + std::to_string(port), "--mail-from", kFrom, "--mail-rcpt", kTo,
                         "-T", file, "-o", "/dev/null"},
                        std::chrono::minutes(2));
  std::ifstream peak(file + ".peak");
  long kib = -1;
  return run.Succeeded() && (peak >> kib) ? kib : -1;
}

int Memory(int32 encoding) {
  SmtpSink sink;
  const std::string body = LargeBody(20 << 20);
  const long before = PeakKiB();  // with the body the window holds
  bool sent = false;
  {
    const OutgoingMail mail(kFrom, kTo, "Bench", body.c_str(), encoding);
    sent = VelmoSend(sink.Port(), mail, mail.Header(kStamp)) >= 0;
  }
  const double beyond = double(PeakKiB() - before) * 1024 / double(body.size());
  char folder[] = "/tmp/velmo-send-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const OutgoingMail mail(kFrom, kTo, "Bench", body.c_str(), kNoConversionIndex);
  const long curlKiB = CurlPeakKiB(sink.Port(), WriteMessageFile(folder, "large.eml", mail));
  std::filesystem::remove_all(folder);
  const bool curlSent = curlKiB > 0;
  const double curl = double(curlKiB) * 1024 / double(body.size());
  std::printf("20 MiB send, encoding %d: %s; peak resident memory beyond the body: %.2f x the body\n",
              int(encoding), sent ? "sent" : "FAILED", beyond);
  std::printf("curl, the same message: %s; its peak resident memory: %.2f x the body\n",
              curlSent ? "sent" : "FAILED", curl);
  std::printf("FIGURE|peak memory of a 20 MiB send (x body)|%.2f|%.2f|1.3x body\n", beyond, curl);
  return sent && curlSent ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "memory") return Memory(argc > 2 ? std::atoi(argv[2]) : 10);
  const int smallRounds = argc > 1 ? std::atoi(argv[1]) : 41,
            largeRounds = argc > 2 ? std::atoi(argv[2]) : 11;
  SmtpSink sink;
  if (sink.Port() == 0) return std::fprintf(stderr, "send_bench: the sink did not listen\n"), 1;
  char folder[] = "/tmp/velmo-send-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;

  const std::string largeText = LargeBody(20 << 20);
  const char smallText[] = "Hi!\nHow are you?\nBye";
  Figure small{"small send, conversation alone", {}, {}}, large{"20 MiB send, conversation alone", {}, {}};
  std::vector<double> makeSmall, makeLarge;
  auto make = [](const char* text, std::vector<double>* times) {
    const Clock::time_point start = Clock::now();
    auto mail = std::make_unique<OutgoingMail>(kFrom, kTo, "Hello", text, kNoConversionIndex);
    mail->Header(kStamp);
    times->push_back(MillisecondsSince(start));
    return mail;
  };
  const auto smallMail = make(smallText, &makeSmall);
  const auto largeMail = make(largeText.c_str(), &makeLarge);
  const std::string smallHeader = smallMail->Header(kStamp), largeHeader = largeMail->Header(kStamp);
  const std::string smallFile = WriteMessageFile(folder, "small.eml", *smallMail);
  const std::string largeFile = WriteMessageFile(folder, "large.eml", *largeMail);

  // Alternating, so that both see the same state of the machine.
  for (int round = 0; round < std::max(smallRounds, largeRounds); round++) {
    if (round < smallRounds) {
      small.curl.push_back(CurlSend(sink.Port(), smallFile));
      small.velmo.push_back(VelmoSend(sink.Port(), *smallMail, smallHeader));
      make(smallText, &makeSmall);
    }
    if (round < largeRounds) {
      large.curl.push_back(CurlSend(sink.Port(), largeFile));
      large.velmo.push_back(VelmoSend(sink.Port(), *largeMail, largeHeader));
      make(largeText.c_str(), &makeLarge);
    }
  }
  std::filesystem::remove_all(folder);
  for (const Figure* f : {&small, &large})
    if (std::count_if(f->velmo.begin(), f->velmo.end(), [](double t) { return t < 0; }) ||
        std::count_if(f->curl.begin(), f->curl.end(), [](double t) { return t < 0; }))
      return std::fprintf(stderr, "send_bench: a send failed (%s)\n", f->name), 1;

  std::printf("%-34s %13s %13s %9s\n", "figure", "Velmo", "curl", "ratio");
  Print(small);
  Print(large);
  std::printf("making the message (OutgoingMail and its header): small %.3f ms, 20 MiB %.3f ms (medians)\n",
              Median(makeSmall), Median(makeLarge));
  std::printf("FIGURE|small send, the conversation alone (ms)|%.3f|%.3f|1.0x\n", Median(small.velmo),
              Median(small.curl));
  std::printf("FIGURE|20 MiB send, the conversation alone (ms)|%.1f|%.1f|1.2x\n", Median(large.velmo),
              Median(large.curl));
  return 0;
}
