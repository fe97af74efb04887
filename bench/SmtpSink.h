// SPDX-License-Identifier: MIT
// A fast SMTP sink on loopback for the send benchmark: it accepts one
// client after another on an ephemeral port of 127.0.0.1, on a thread of
// its own, answers every command at once (220 greeting; 354 to DATA; 250
// to the end of the data and to any other command; 221 to QUIT, then it
// closes) and throws the message away, so that what it costs stays far
// below what the clients under test cost. It times each conversation as
// the server sees it: from the connection accepted to the QUIT read.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class SmtpSink {
 public:
  // Listens at once; Port() is 0 when it could not.
  SmtpSink();
  // Stops the thread and closes the sockets.
  ~SmtpSink();
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  uint16_t Port() const { return fPort; }
  // Milliseconds of each conversation that reached QUIT, in order.
  std::vector<double> Conversations() const;

 private:
  void Run();
  // True when the client said QUIT.
  static bool Serve(int client);

  int fListener = -1;
  uint16_t fPort = 0;
  std::atomic<bool> fStopping{false};
  mutable std::mutex fMutex;
  std::vector<double> fConversations;  // guarded by fMutex
  std::thread fThread;
};
