// SPDX-License-Identifier: MIT
// A fast SMTP sink on loopback for the send benchmark: it accepts one
// client after another on an ephemeral port of 127.0.0.1, on a thread of
// its own, answers every command at once (220 greeting; 354 to DATA; 250
// to the end of the data and to any other command; 221 to QUIT, then it
// closes) and throws the message away, so that what it costs stays far
// below what the clients under test cost.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

class SmtpSink {
 public:
  // Listens at once; Port() is 0 when it could not.
  SmtpSink();
  // Stops the thread and closes the sockets.
  ~SmtpSink();
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  uint16_t Port() const { return fPort; }

 private:
  void Run();
  static void Serve(int client);

  int fListener = -1;
  uint16_t fPort = 0;
  std::atomic<bool> fStopping{false};
  std::thread fThread;
};
