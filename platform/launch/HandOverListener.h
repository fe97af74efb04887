// SPDX-License-Identifier: MIT
// The running instance's side of single launch: a thread that listens on
// a local socket, reads one hand-over from each client with a bounded size
// and time, and passes every well-formed argument list to a receiver.
//
// Clients are served side by side (up to kMaxClients at once; more are
// turned away at once), so an idle or slow client never holds up the next
// launch. A client that runs as another user, that sends more than
// ArgvHandOver::kMaxBytes, malformed bytes, or nothing within the read
// timeout is dropped without an acknowledgement.
//
// A good hand-over goes to the receiver with an Answer. The client gets one
// byte, kAcknowledgement, only once the answer says the arguments were
// taken; an answer that they were not, or none within the answer timeout,
// closes the connection without it, and the launch tries again (it may
// become the next instance once this one has gone).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/launch/LocalSocket.h"

class HandOverListener {
 public:
  static constexpr char kAcknowledgement = 'K';
  static constexpr size_t kMaxClients = 32;

  // Says whether one hand-over was taken; callable once, from any thread,
  // also after the listener has gone (then it does nothing).
  using Answer = std::function<void(bool taken)>;
  // Called on the listener's thread with the arguments and the activation
  // token (empty when the launch had none) of one hand-over; it must
  // return at once and call the answer later (or not at all).
  using Receiver = std::function<void(std::vector<std::string> arguments, std::string token, Answer answer)>;

  // Takes `listening`, a socket that listens at `socketPath` (the owner
  // alone may use that path; it is made again after SetAccepting stopped
  // it), and starts the thread. `readTimeoutMs` bounds the wait for one
  // client's bytes, `answerTimeoutMs` the wait for an answer.
  HandOverListener(std::string socketPath, LocalSocket listening, Receiver receiver, int readTimeoutMs,
                   int answerTimeoutMs);
  // Stops the thread, waits for it, closes every connection and removes
  // the socket file.
  ~HandOverListener();
  HandOverListener(const HandOverListener&) = delete;
  HandOverListener& operator=(const HandOverListener&) = delete;

  // False when the socket was not listening or the thread's wake could not
  // be made; nothing runs then.
  bool IsListening() const { return fThread.joinable(); }

  // Stops accepting launches (the socket goes, so they find nobody) and
  // refuses the hand-overs not yet answered, or listens again. Safe from
  // any thread and inside a post; never blocks.
  void SetAccepting(bool accepting);

 private:
  struct Shared;
  struct Client;
  void Loop();

  std::string fSocketPath;
  Receiver fReceiver;
  int fReadTimeoutMs;
  int fAnswerTimeoutMs;
  std::shared_ptr<Shared> fShared;
  LocalSocket fListening;  // the thread's; invalid while not accepting
  std::thread fThread;
};
