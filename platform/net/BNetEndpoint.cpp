// SPDX-License-Identifier: MIT
#include "platform/net/BNetEndpoint.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/net/SocketWait.h"

namespace {

// Runs a TCP connection under deadlines: Connect picks an address and leaves a blocking socket,
// StartTls may then put a TLS channel on it, and Send and Receive use whichever is in place.
// Plain-socket waits go through WaitUntil, which also passes the wake descriptor, as the TLS
// handshake does. Send and Receive share a flag that marks where one paced transfer ends and the
// next begins. The process-wide defaults are atomics, read once when an endpoint is constructed.
std::atomic<int64_t> gConnectTimeoutMs{BNetEndpoint::kConnectTimeout.count()};
std::atomic<int64_t> gReceiveTimeoutMs{BNetEndpoint::kReceiveTimeout.count()};

// Errors without a case of their own, a reset connection among them, become B_ERROR.
status_t StatusFromErrno(int error) {
  switch (error) {
    case ETIMEDOUT:
      return B_TIMED_OUT;
    case ENOMEM:
    case ENOBUFS:
      return B_NO_MEMORY;
    case EINVAL:
      return B_BAD_VALUE;
    case ENOTCONN:
    case EBADF:
      return B_NO_INIT;
    default:
      return B_ERROR;
  }
}

// How long closing waits for room to write TLS's close_notify.
constexpr std::chrono::seconds kCloseNotifyWait{1};

void CloseSocket(int fd) {
  if (fd >= 0) close(fd);
}

}  // namespace

BNetEndpoint::BNetEndpoint(int type)
    : fSocket(-1),
      fWake(-1),
      fStatus(B_BAD_VALUE),
      fConnectTimeout(DefaultConnectTimeout()),
      fReceiveTimeout(DefaultReceiveTimeout()),
      fPace(kMinimumSendBytes, kSendRateWindow) {
  if (type != SOCK_STREAM) return;
  // A socket of either family; Connect makes one per address it tries.
  fSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  fWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // Both descriptors are needed; if only one was made, the status is an error and the destructor
  // still closes it.
  fStatus = fSocket >= 0 && fWake >= 0 ? B_OK : B_ERROR;
}

BNetEndpoint::~BNetEndpoint() {
  if (fTlsReady) fTls->Close(Clock::now() + kCloseNotifyWait);
  CloseSocket(fSocket);
  CloseSocket(fWake);
}

void BNetEndpoint::SetDefaultTimeouts(Milliseconds connect, Milliseconds receive) {
  gConnectTimeoutMs = connect.count();
  gReceiveTimeoutMs = receive.count();
}

BNetEndpoint::Milliseconds BNetEndpoint::DefaultConnectTimeout() {
  return Milliseconds(gConnectTimeoutMs.load());
}

BNetEndpoint::Milliseconds BNetEndpoint::DefaultReceiveTimeout() {
  return Milliseconds(gReceiveTimeoutMs.load());
}

// Clearing the flag makes the next Send start the new pace from its own time.
void BNetEndpoint::SetMinimumSendRate(size_t bytes, Milliseconds window) {
  fPace = SendPace(bytes, window);
  fSending = false;
}

status_t BNetEndpoint::Connect(const BNetAddress& address) {
  return Connect(address, Clock::time_point::max());
}

status_t BNetEndpoint::Connect(const BNetAddress& address, Clock::time_point until) {
  if (fStatus != B_OK || address.InitCheck() != B_OK) return B_NO_INIT;
  const std::vector<BNetAddress::Resolved>& all = address.Addresses();
  const Clock::time_point deadline = std::min(until, Clock::now() + fConnectTimeout);
  status_t result = B_ERROR;
  for (size_t i = 0; i < all.size() && result != B_OK; i++) {
    // With 60 s left and three addresses the first may take 20 s; if it refuses at once, the
    // second may take about 30 s. Time that has run out counts as zero, so the share is never
    // negative.
    const Clock::duration share =
        std::max(deadline - Clock::now(), Clock::duration::zero()) / int64_t(all.size() - i);
    result = ConnectTo(all[i], share);
  }
  // A new connection must not inherit the progress times of a transfer on the old one.
  fSending = false;
  return result;
}

// A fresh socket per address: after a failed connect a socket's state is
// unspecified (POSIX connect(2)). The connect runs non-blocking so that
// its wait is bounded, then the socket goes back to blocking.
status_t BNetEndpoint::ConnectTo(const BNetAddress::Resolved& address, Clock::duration timeout) {
  const sockaddr* target = reinterpret_cast<const sockaddr*>(&address.address);
  // The family comes from the address, since an IPv4 socket cannot connect to an IPv6 one. If no
  // socket can be made, the previous one stays in fSocket.
  int fd = socket(target->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return StatusFromErrno(errno);
  // After the swap fd holds the old socket, which is closed, while the new one is already owned by
  // the endpoint.
  std::swap(fd, fSocket);
  CloseSocket(fd);
  status_t result = B_OK;
  if (connect(fSocket, target, address.length) != 0) {
    // EINPROGRESS means the connect goes on in the background, and the socket becomes writable
    // once it is decided.
    result = errno == EINPROGRESS ? WaitUntil(POLLOUT, Clock::now() + timeout) : B_ERROR;
    int error = 0;
    socklen_t length = sizeof error;
    // A failed connect also makes the socket writable, so only SO_ERROR tells success from
    // refusal.
    if (result == B_OK && (getsockopt(fSocket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0))
      result = B_ERROR;
  }
  if (result == B_OK) {
    fcntl(fSocket, F_SETFL, fcntl(fSocket, F_GETFL) & ~O_NONBLOCK);
    // Every write is a whole command or a piece of a message: holding one
    // back for the peer's delayed ACK (Nagle's algorithm) only adds a wait.
    const int on = 1;
    setsockopt(fSocket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  return result;
}

status_t BNetEndpoint::WaitUntil(short events, Clock::time_point deadline) const {
  return wait_for_socket(fSocket, events, deadline, fWake);
}

status_t BNetEndpoint::StartTls(const TlsChannel::Options& options) {
  // A channel that exists blocks a second call even when its handshake failed.
  if (fSocket < 0 || fTls) return B_NO_INIT;
  fTls = std::make_unique<TlsChannel>();
  const status_t result = fTls->Handshake(fSocket, options, Clock::now() + fConnectTimeout, fWake);
  // Kept apart from fTls: after a failed handshake the channel exists but is not ready, and Send
  // and Receive then return B_NO_INIT instead of using the socket in plain text.
  fTlsReady = result == B_OK;
  return result;
}

std::string BNetEndpoint::TlsFailure() const { return fTls ? fTls->FailureText() : std::string(); }

int32 BNetEndpoint::SendSecure(const char* bytes, size_t size) {
  size_t sent = 0;
  while (sent < size) {
    // The deadline is worked out anew on each pass, so it moves on only when fPace has counted
    // progress.
    const int32 written = fTls->Write(bytes + sent, size - sent, fPace.LastProgress() + fReceiveTimeout);
    if (written < 0) return written;
    sent += size_t(written);
    fPace.Took(size_t(written), Clock::now());
  }
  return int32(size);
}

int32 BNetEndpoint::Send(const void* buffer, size_t size, int flags) {
  // The size is also the result, which must fit an int32.
  if (size > size_t(INT32_MAX)) return B_BAD_VALUE;
  if (fSocket < 0) return B_NO_INIT;  // poll would ignore the fd and wait out the timeout
  // Only the first Send after a Receive or Connect starts the clock, so many small sends are
  // measured together as one transfer.
  if (!fSending) fPace.Start(Clock::now());
  fSending = true;
  const char* bytes = static_cast<const char*>(buffer);
  if (fTls) return fTlsReady ? SendSecure(bytes, size) : B_NO_INIT;
  size_t sent = 0;
  while (sent < size) {
    // A peer that takes too little for as long as a reply may take is as
    // silent as one that does not answer.
    status_t ready = WaitUntil(POLLOUT, fPace.LastProgress() + fReceiveTimeout);
    if (ready != B_OK) return ready;
    // The socket is blocking, so MSG_DONTWAIT is what makes send take just what fits now; without
    // it, a large write could block past the deadline.
    ssize_t written = send(fSocket, bytes + sent, size - sent, flags | MSG_NOSIGNAL | MSG_DONTWAIT);
    // Nothing was taken, so the loop waits again under the same deadline.
    if (written < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (written < 0) return StatusFromErrno(errno);
    sent += size_t(written);
    fPace.Took(size_t(written), Clock::now());
  }
  return int32(size);
}

int32 BNetEndpoint::Receive(void* buffer, size_t size, int flags) {
  return Receive(buffer, size, flags, Clock::time_point::max());
}

int32 BNetEndpoint::Receive(void* buffer, size_t size, int flags, Clock::time_point deadline) {
  if (fSocket < 0) return B_NO_INIT;  // poll would ignore the fd and wait out the timeout
  // Waiting for the peer ends the transfer, so the time its reply takes is not charged to the next
  // Send.
  fSending = false;
  // With MSG_DONTWAIT the deadline is the present moment, which the TLS read receives as its
  // limit; the plain path skips its wait altogether.
  const Clock::time_point until =
      (flags & MSG_DONTWAIT) ? Clock::now() : std::min(deadline, Clock::now() + fReceiveTimeout);
  if (fTls) {
    if (!fTlsReady) return B_NO_INIT;
    return fTls->Read(buffer, size, (flags & MSG_PEEK) != 0, until);
  }
  if (!(flags & MSG_DONTWAIT)) {
    const status_t ready = WaitUntil(POLLIN, until);
    if (ready != B_OK) return ready;
  }
  for (;;) {
    // The count is capped so that it fits the int32 result.
    ssize_t received = recv(fSocket, buffer, std::min(size, size_t(INT32_MAX)), flags);
    if (received >= 0) return int32(received);
    // A signal that interrupts recv before any data came is no failure, so the read is repeated.
    if (errno != EINTR) return StatusFromErrno(errno);
  }
}
