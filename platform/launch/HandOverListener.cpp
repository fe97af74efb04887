// SPDX-License-Identifier: MIT
#include "platform/launch/HandOverListener.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>

#include "platform/launch/ArgvHandOver.h"
#include "platform/launch/LocalSocket.h"

using Clock = LocalSocket::Clock;

// What the thread shares with the callers of SetAccepting and with the
// answers, which may outlive the listener.
struct HandOverListener::Shared {
  std::mutex mutex;
  int wake[2] = {-1, -1};  // a byte in it wakes the thread
  bool stop = false;
  bool accepting = true;
  std::vector<std::pair<uint64_t, bool>> answers;

  Shared() {
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
  }
  ~Shared() {
    for (int fd : wake)
      if (fd >= 0) close(fd);
  }
  // Called with the mutex held. A full pipe already wakes the thread.
  void Wake() const {
    const char byte = 0;
    while (write(wake[1], &byte, 1) < 0 && errno == EINTR) {}
  }
};

struct HandOverListener::Client {
  // Shared with the client's answer, which writes the acknowledgement
  // itself (one wake of this thread less before the launch can exit).
  std::shared_ptr<LocalSocket> socket;
  std::string bytes;
  Clock::time_point deadline;
  bool answering = false;  // read whole, waiting for the answer
};

namespace {

int MillisecondsUntil(Clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return int(std::clamp<int64_t>(left, 0, 60 * 1000));
}

// Takes what the client has sent so far: false once it is too much or the
// read failed, `*ended` once the client has ended its side.
bool ReadWaiting(const LocalSocket& socket, std::string& bytes, bool* ended) {
  char buffer[16 * 1024];
  for (;;) {
    int error = 0;
    long received = socket.ReceiveSome(buffer, sizeof buffer, &error);
    if (received == 0) {
      *ended = true;
      return true;
    }
    if (received < 0) return error == EAGAIN;
    bytes.append(buffer, size_t(received));
    if (bytes.size() > ArgvHandOver::kMaxBytes) return false;
  }
}

}  // namespace

HandOverListener::HandOverListener(std::string socketPath, LocalSocket listening, Receiver receiver,
                                   int readTimeoutMs, int answerTimeoutMs)
    : fSocketPath(std::move(socketPath)),
      fReceiver(std::move(receiver)),
      fReadTimeoutMs(readTimeoutMs),
      fAnswerTimeoutMs(answerTimeoutMs),
      fShared(std::make_shared<Shared>()),
      fListening(std::move(listening)) {
  // Without the wake pipe the thread could not be stopped; without the
  // socket there is nothing to serve.
  if (fShared->wake[0] >= 0 && fListening.IsValid()) fThread = std::thread(&HandOverListener::Loop, this);
}

HandOverListener::~HandOverListener() {
  if (!fThread.joinable()) return;
  {
    std::lock_guard lock(fShared->mutex);
    fShared->stop = true;
    fShared->Wake();
  }
  fThread.join();
}

void HandOverListener::SetAccepting(bool accepting) {
  std::lock_guard lock(fShared->mutex);
  fShared->accepting = accepting;
  fShared->Wake();
}

void HandOverListener::Loop() {
  std::map<uint64_t, Client> clients;
  uint64_t nextId = 1;
  for (;;) {
    bool accepting;
    bool stop;
    std::vector<std::pair<uint64_t, bool>> answers;
    {
      std::lock_guard lock(fShared->mutex);
      stop = fShared->stop;
      accepting = fShared->accepting && !stop;
      answers.swap(fShared->answers);
    }
    // Answered clients have had their acknowledgement (or none).
    for (const auto& [id, taken] : answers) {
      auto it = clients.find(id);
      if (it != clients.end() && it->second.answering) clients.erase(it);
    }
    if (stop) break;
    if (!accepting && fListening.IsValid()) {
      // Launches from now on find nobody; those waiting here are refused.
      fListening = LocalSocket();
      unlink(fSocketPath.c_str());
      std::erase_if(clients, [](const auto& entry) { return entry.second.answering; });
    } else if (accepting && !fListening.IsValid()) {
      int error = 0;
      unlink(fSocketPath.c_str());
      fListening = LocalSocket::Listen(fSocketPath, &error);
    }
    const Clock::time_point now = Clock::now();
    std::erase_if(clients, [now](const auto& entry) { return entry.second.deadline <= now; });

    std::vector<pollfd> watched = {{fShared->wake[0], POLLIN, 0}};
    if (fListening.IsValid()) watched.push_back({fListening.Fd(), POLLIN, 0});
    std::vector<uint64_t> reading;
    Clock::time_point next = now + std::chrono::minutes(1);
    for (const auto& [id, client] : clients) {
      next = std::min(next, client.deadline);
      if (client.answering) continue;
      watched.push_back({client.socket->Fd(), POLLIN, 0});
      reading.push_back(id);
    }
    if (poll(watched.data(), nfds_t(watched.size()), MillisecondsUntil(next)) < 0 && errno != EINTR) break;

    if (watched[0].revents) {
      char drained[64];
      while (read(fShared->wake[0], drained, sizeof drained) > 0) {}
    }
    size_t first = 1;
    if (fListening.IsValid()) {
      first = 2;
      if (watched[1].revents & POLLIN) {
        for (int fd; (fd = accept4(fListening.Fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
          LocalSocket socket(fd);
          if (clients.size() >= kMaxClients || !socket.PeerIsSameUser()) continue;  // closed here
          Client& client = clients[nextId++];
          client.socket = std::make_shared<LocalSocket>(std::move(socket));
          client.deadline = Clock::now() + std::chrono::milliseconds(fReadTimeoutMs);
        }
      }
    }
    for (size_t k = 0; k < reading.size(); k++) {
      if (watched[first + k].revents == 0) continue;
      auto it = clients.find(reading[k]);
      Client& client = it->second;
      bool ended = false;
      std::vector<std::string> arguments;
      std::string token;
      if (!ReadWaiting(*client.socket, client.bytes, &ended) ||
          (ended &&
           ArgvHandOver::Decode(client.bytes.data(), client.bytes.size(), arguments, &token) != B_OK)) {
        clients.erase(it);
        continue;
      }
      if (!ended) continue;
      client.answering = true;
      client.deadline = Clock::now() + std::chrono::milliseconds(fAnswerTimeoutMs);
      std::weak_ptr<Shared> shared = fShared;
      std::weak_ptr<LocalSocket> socket = client.socket;
      const int sendTimeoutMs = fReadTimeoutMs;
      fReceiver(std::move(arguments), std::move(token),
                [shared, socket, sendTimeoutMs, id = reading[k]](bool taken) {
                  std::shared_ptr<Shared> alive = shared.lock();
                  if (!alive) return;
                  // Gone when the client was dropped meanwhile (its time ran out,
                  // or the listener stopped or stopped accepting).
                  if (std::shared_ptr<LocalSocket> open = socket.lock(); open && taken)
                    open->SendAll(&kAcknowledgement, 1,
                                  Clock::now() + std::chrono::milliseconds(sendTimeoutMs));
                  std::lock_guard lock(alive->mutex);
                  alive->answers.emplace_back(id, taken);
                  alive->Wake();
                });
    }
  }
  if (fListening.IsValid()) {
    fListening = LocalSocket();
    unlink(fSocketPath.c_str());
  }
}
