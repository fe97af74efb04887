// SPDX-License-Identifier: MIT
// What the outbox adds to an immediate send: the mail made into the bytes
// the server stores (DataStream::Stored), written whole into the outbox
// (one file flushed with fsync, its folder flushed after the rename: what
// a durable rename needs) and dropped again once the server took it (the
// window waits for the unlink only; the file's freeing and the folder's
// flush run on a thread of its own beside QUIT, measured here apart),
// against the send's
// conversation alone (DeliveryJob to the fast local sink, SmtpSink),
// alternating, for a small mail (three lines) and one of 1 MiB. The outbox lives in a temporary home under
// /tmp, which must be a real disk (not tmpfs) for the figure to mean anything.
//
// Usage: outbox_bench [rounds]   (default 41)
// Ends with FIGURE| lines: each part of the outbox, with the
// conversation alone as the reference.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "Samples.h"
#include "SmtpSink.h"
#include "delivery/DeliveryJob.h"
#include "delivery/Outbox.h"
#include "delivery/OutgoingMail.h"
#include "tests/support/TempHome.h"

namespace {

using Clock = std::chrono::steady_clock;

const MessageStamp kStamp(1797925364, 3600, "20261222084244.0123456789abcdef");

class Unwatched : public DeliveryListener {
 public:
  void Progress(const DeliveryEvent&) override {}
};

std::string MegabyteBody() {
  std::string body;
  for (size_t line = 0; body.size() < 1024 * 1024; line++)
    body += std::string(72, char('a' + line % 26)) + "\n";
  return body;
}

struct Figures {
  Samples put, drop, flush, conversation;
};

void Round(const OutgoingMail& mail, uint16_t port, Figures* figures) {
  const Clock::time_point start = Clock::now();
  std::string bytes, failure;
  mail.Stored(kStamp, &bytes, &failure);
  OutboxMail stored{"127.0.0.1", port, mail.Sender(), mail.Recipients(), "", std::move(bytes)};
  Outbox::Held held;
  const bool put = Outbox().Put(stored, &held) == B_OK;
  figures->put.AddMilliseconds(Clock::now() - start);
  const Clock::time_point dropping = Clock::now();
  const bool dropped = put && Outbox().Drop(&held) == B_OK;
  figures->drop.AddMilliseconds(Clock::now() - dropping);
  const Clock::time_point flushing = Clock::now();
  held.LetGo();
  if (!dropped || Outbox().Flush() != B_OK) {
    std::fprintf(stderr, "the outbox could not be written\n");
    std::exit(1);
  }
  figures->flush.AddMilliseconds(Clock::now() - flushing);

  const DeliveryJob::Message message{mail.Sender(), mail.Recipients(), mail.Header(kStamp), mail.Body(),
                                     mail.QuotedPrintable()};
  const Clock::time_point sending = Clock::now();
  DeliveryJob job("127.0.0.1", port, message);
  Unwatched listener;
  if (!job.Run(listener).Sent()) {
    std::fprintf(stderr, "the send to the sink failed\n");
    std::exit(1);
  }
  figures->conversation.AddMilliseconds(Clock::now() - sending);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 41;
  const TempHome home;
  const SmtpSink sink;
  if (sink.Port() == 0) return 1;
  const std::string large = MegabyteBody();
  const OutgoingMail small("me@example.org", "you@example.net", "Hello", "Hi!\nHow are you?\nBye", 10);
  const OutgoingMail big("me@example.org", "you@example.net", "Hello", large.c_str(), 10);
  Figures smallFigures, bigFigures;
  Round(small, sink.Port(), &smallFigures);  // warm-up
  Round(big, sink.Port(), &bigFigures);
  smallFigures = bigFigures = Figures();
  for (int i = 0; i < rounds; i++) {
    Round(small, sink.Port(), &smallFigures);
    Round(big, sink.Port(), &bigFigures);
  }
  for (const auto& [name, figures] : {std::pair{"small", &smallFigures}, std::pair{"1 MiB", &bigFigures}}) {
    std::fprintf(stderr, "%s mail, into the outbox: %s\n", name, figures->put.Summary("ms").c_str());
    std::fprintf(stderr, "%s mail, out of the outbox: %s\n", name, figures->drop.Summary("ms").c_str());
    std::fprintf(stderr, "%s mail, the flush beside QUIT: %s\n", name, figures->flush.Summary("ms").c_str());
    std::fprintf(stderr, "%s mail, the conversation: %s\n", name,
                 figures->conversation.Summary("ms").c_str());
  }
  for (const auto& [name, figures] : {std::pair{"small", &smallFigures}, std::pair{"1 MiB", &bigFigures}}) {
    std::printf("FIGURE|%s send, into the outbox before the first byte (ms)|%.2f|%.2f|-\n", name,
                figures->put.Median(), figures->conversation.Median());
    std::printf("FIGURE|%s send, out of the outbox before the outcome shows (ms)|%.2f|%.2f|-\n", name,
                figures->drop.Median(), figures->conversation.Median());
    std::printf("FIGURE|%s send, the outbox's flush beside QUIT (ms)|%.2f|%.2f|-\n", name,
                figures->flush.Median(), figures->conversation.Median());
  }
  return 0;
}
