// SPDX-License-Identifier: MIT
// A small send through the real window against curl and against the same
// conversation without the window, all three timed at the server (the
// fast local sink, SmtpSink: from the connection accepted to the QUIT
// read), alternating in one run:
//
//   window          the form filled and "S E N D" pressed in the program's
//                   window on Qt's offscreen platform, the status bar
//                   showing every step, until it says the mail was sent
//   conversation    DeliveryJob alone in this process, no listener at work
//   curl            curl sending the same message from a file
//
// What the window does before the first byte (the outbox's write) and
// after QUIT (the outcome, the sent copy) is outside the figure: only the
// conversation the server sees counts.
//
// Usage: window_send_bench [rounds]   (default 41)
// Ends with FIGURE| lines for scripts/bench.sh.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Samples.h"
#include "SmtpSink.h"
#include "app/Velmo.h"
#include "compose/VelmoWindow.h"
#include "delivery/DeliveryJob.h"
#include "delivery/OutgoingMail.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestDriver.h"

namespace {

using TD = TestDriver;

const char kFrom[] = "me@example.org";
const char kTo[] = "you@example.net";
const char kSubject[] = "Hello";
const char kText[] = "Hi!\nHow are you?\nBye";
const MessageStamp kStamp(1797925364, 3600, "20261222084244.0123456789abcdef");

class Unwatched : public DeliveryListener {
 public:
  void Progress(const DeliveryEvent&) override {}
};

// The sink's time of the conversation that `send` holds, or a negative
// value when it did not reach QUIT.
template <typename Send>
double TimedAtTheServer(const SmtpSink& sink, Send send) {
  const size_t before = sink.Conversations().size();
  if (!send()) return -1;
  // The sink notes the time after its reply to QUIT, which the client
  // may have read first.
  if (!TD::WaitFor([&] { return sink.Conversations().size() > before; }, 10000)) return -1;
  return sink.Conversations()[before];
}

bool WindowSend(uint16_t port) {
  const std::string portText = std::to_string(port);
  if (!TD::Type("T_from", kFrom) || !TD::Type("T_server", "127.0.0.1") ||
      !TD::Type("T_port", portText.c_str()) || !TD::Type("T_to", kTo) || !TD::Type("T_subject", kSubject) ||
      !TD::Type("T_msg", kText) || !TD::Press("B_send"))
    return false;
  StatusBarReading bar;
  return TD::WaitFor(
      [&] {
        return TD::ReadStatusBar("SB_status_sent", &bar) && bar.trailingText == "Your Email has been sent";
      },
      10000);
}

bool ConversationAlone(uint16_t port, const OutgoingMail& mail) {
  const DeliveryJob::Message message{mail.Sender(), mail.Recipients(), mail.Header(kStamp), mail.Body(),
                                     mail.QuotedPrintable()};
  DeliveryJob job("127.0.0.1", port, message);
  Unwatched listener;
  return job.Run(listener).Sent();
}

bool Curl(uint16_t port, const std::string& file) {
  return ChildProcess::Run({"curl", "-s", "-S", "smtp://127.0.0.1:" + std::to_string(port), "--mail-from",
                            kFrom, "--mail-rcpt", kTo, "-T", file, "-o", "/dev/null"},
                           std::chrono::minutes(1))
      .Succeeded();
}

// The message as curl sends it: the same header block, CR LF line ends.
std::string MessageFile(const std::string& folder, const OutgoingMail& mail) {
  const std::string path = folder + "/small.eml";
  std::ofstream out(path, std::ios::binary);
  out << mail.Header(kStamp);
  for (const char c : std::string(mail.Body())) out << (c == '\n' ? "\r\n" : std::string(1, c));
  out << "\r\n";
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 41;
  TempHome home;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);  // another platform may be asked for
  const SmtpSink sink;
  if (sink.Port() == 0) return std::fprintf(stderr, "window_send_bench: the sink did not listen\n"), 1;
  const OutgoingMail mail(kFrom, kTo, kSubject, kText, 10);
  const std::string file = MessageFile(home.Home(), mail);
  auto* velmo = new Velmo();
  if (!TD::WaitFor([] { return TD::IsShown("Velmo"); }, 30000))
    return std::fprintf(stderr, "window_send_bench: no window\n"), 1;

  Samples window, alone, curl;
  bool failed = false;
  auto add = [&failed](Samples* samples, double ms) {  // kept in microseconds
    failed |= ms < 0;
    samples->Add(ms * 1000);
  };
  for (int round = -1; round < rounds && !failed; round++) {  // round -1 warms up
    const double w = TimedAtTheServer(sink, [&] { return WindowSend(sink.Port()); });
    const double a = TimedAtTheServer(sink, [&] { return ConversationAlone(sink.Port(), mail); });
    const double c = TimedAtTheServer(sink, [&] { return Curl(sink.Port(), file); });
    if (round < 0) continue;
    add(&window, w);
    add(&alone, a);
    add(&curl, c);
  }
  TD::QuitWindow(velmo->MainWindow());
  delete velmo;
  if (failed) return std::fprintf(stderr, "window_send_bench: a send failed\n"), 1;
  std::fprintf(stderr, "small send through the window: %s\n", window.Summary("us").c_str());
  std::fprintf(stderr, "the conversation alone:        %s\n", alone.Summary("us").c_str());
  std::fprintf(stderr, "curl:                          %s\n", curl.Summary("us").c_str());
  std::printf("FIGURE|small send through the window, timed at the server (ms)|%.3f|%.3f|1.0x\n",
              window.Median() / 1000, curl.Median() / 1000);
  std::printf("FIGURE|small send, the conversation alone, timed at the server (ms)|%.3f|%.3f|-\n",
              alone.Median() / 1000, curl.Median() / 1000);
  return 0;
}
