#include "platform/launch/HandOverListener.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/launch/ArgvHandOver.h"
#include "platform/launch/LocalSocket.h"

namespace {

// Reads until the client ends its side, within the size bound and the
// timeout; false when either is passed or the read fails.
bool ReadAll(const LocalSocket& client, int timeoutMs, std::string& bytes) {
  auto deadline = LocalSocket::Clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[16 * 1024];
  for (;;) {
    int error = 0;
    long received = client.ReceiveSome(buffer, sizeof(buffer), &error);
    if (received == 0) return true;
    if (received > 0) {
      bytes.append(buffer, size_t(received));
      if (bytes.size() > ArgvHandOver::kMaxBytes) return false;
    } else if (error != EAGAIN || !client.WaitUntil(POLLIN, deadline)) {
      return false;
    }
  }
}

}  // namespace

HandOverListener::HandOverListener(int listenFd, Receiver receiver, int readTimeoutMs)
    : fListenFd(listenFd), fReceiver(std::move(receiver)), fReadTimeoutMs(readTimeoutMs) {
  // Without the wake pipe the thread could not be stopped; it is made
  // before the thread so that a failure leaves nothing running.
  if (pipe2(fWakeFds, O_CLOEXEC | O_NONBLOCK) != 0) fWakeFds[0] = fWakeFds[1] = -1;
  if (fWakeFds[0] >= 0) fThread = std::thread(&HandOverListener::Loop, this);
}

HandOverListener::~HandOverListener() {
  if (fThread.joinable()) {
    char wake = 0;
    while (write(fWakeFds[1], &wake, 1) < 0 && errno == EINTR) {}
    fThread.join();
  }
  for (int fd : fWakeFds)
    if (fd >= 0) close(fd);
  close(fListenFd);
}

void HandOverListener::Loop() {
  for (;;) {
    pollfd entries[2] = {{fListenFd, POLLIN, 0}, {fWakeFds[0], POLLIN, 0}};
    if (poll(entries, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (entries[1].revents != 0) return;
    if (entries[0].revents & POLLIN) {
      int clientFd = accept4(fListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (clientFd >= 0) Serve(clientFd);
    }
  }
}

void HandOverListener::Serve(int clientFd) {
  LocalSocket client(clientFd);
  if (!client.PeerIsSameUser()) return;
  std::string bytes;
  if (!ReadAll(client, fReadTimeoutMs, bytes)) return;
  std::vector<std::string> arguments;
  if (ArgvHandOver::Decode(bytes.data(), bytes.size(), arguments) != B_OK) return;
  fReceiver(std::move(arguments));
  auto deadline = LocalSocket::Clock::now() + std::chrono::milliseconds(fReadTimeoutMs);
  client.SendAll(&kAcknowledgement, 1, deadline);
}

