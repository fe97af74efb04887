// The running instance's side of single launch: a thread that accepts
// connections on a bound, listening local socket, reads one hand-over from
// each with a bounded size and time, and passes every well-formed argument
// list to a receiver.
//
// One client is served at a time. A client that runs as another user, that
// sends more than ArgvHandOver::kMaxBytes, malformed bytes, or nothing
// within the read timeout is dropped without an acknowledgement, and the
// listener goes on with the next one. A good hand-over is acknowledged
// with one byte, kAcknowledgement, after the receiver has returned.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

class HandOverListener {
 public:
  static constexpr char kAcknowledgement = 'K';
  using Receiver = std::function<void(std::vector<std::string> arguments)>;

  // Takes ownership of `listenFd` (a listening AF_UNIX stream socket) and
  // starts the thread. `readTimeoutMs` bounds the wait for one client.
  HandOverListener(int listenFd, Receiver receiver, int readTimeoutMs);
  // Stops the thread, waits for it and closes the socket.
  ~HandOverListener();
  HandOverListener(const HandOverListener&) = delete;
  HandOverListener& operator=(const HandOverListener&) = delete;

 private:
  void Loop();
  void Serve(int clientFd);

  int fListenFd;
  int fWakeFds[2] = {-1, -1};
  Receiver fReceiver;
  int fReadTimeoutMs;
  std::thread fThread;
};
