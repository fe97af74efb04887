// SPDX-License-Identifier: MIT
#include "platform/launch/LocalSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace {

// Opens AF_UNIX stream sockets, as a client or a listener, and moves bytes over them. Connect and
// Listen both go through MakeAddress, which rejects an empty path and one that leaves no room for
// a closing NUL. The descriptors are non-blocking, so a full or empty buffer shows up as EAGAIN:
// SendAll then polls until its deadline, while ReceiveSome reports it and leaves the waiting to
// its caller, through WaitUntil.
bool MakeAddress(const std::string& path, sockaddr_un& address) {
  memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
  memcpy(address.sun_path, path.data(), path.size());
  return true;
}

int NewSocket() { return socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

// Rounds down, so 0.6 ms left gives 0 and poll only checks. A passed deadline gives 0 too, because
// poll takes a negative timeout as no limit.
int MillisecondsUntil(LocalSocket::Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - LocalSocket::Clock::now());
  return left.count() < 0 ? 0 : int(left.count());
}

}  // namespace

LocalSocket::~LocalSocket() {
  if (fFd >= 0) close(fFd);
}

LocalSocket& LocalSocket::operator=(LocalSocket&& other) noexcept {
  if (this != &other) {
    if (fFd >= 0) close(fFd);
    fFd = other.Release();
  }
  return *this;
}

int LocalSocket::Release() {
  int fd = fFd;
  fFd = -1;
  return fd;
}

bool LocalSocket::FitsAddress(const std::string& path) {
  sockaddr_un address;
  return MakeAddress(path, address);
}

LocalSocket LocalSocket::Connect(const std::string& path, int* error) {
  sockaddr_un address;
  if (!MakeAddress(path, address)) {
    *error = ENAMETOOLONG;
    return LocalSocket();
  }
  LocalSocket result(NewSocket());
  // The exact length: an abstract name is not padded with NULs.
  const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size());
  if (!result.IsValid() || connect(result.fFd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    *error = errno;
    return LocalSocket();
  }
  return result;
}

LocalSocket LocalSocket::Listen(const std::string& path, int* error) {
  sockaddr_un address;
  if (!MakeAddress(path, address)) {
    *error = ENAMETOOLONG;
    return LocalSocket();
  }
  LocalSocket result(NewSocket());
  // The mode is set between bind and listen: connections are refused until listen runs, so no
  // client gets in under the mode that bind gave the file.
  if (!result.IsValid() || bind(result.fFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || listen(result.fFd, SOMAXCONN) != 0) {
    *error = errno;
    return LocalSocket();
  }
  return result;
}

bool LocalSocket::PeerIsSameUser() const {
  ucred credentials;
  socklen_t length = sizeof(credentials);
  if (getsockopt(fFd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof(credentials))
    return false;
  return credentials.uid == geteuid();
}

// poll also reports hang-ups and errors that were not asked for, so after true the next call may
// still fail. A signal restarts the wait with only the time left.
bool LocalSocket::WaitUntil(short events, Clock::time_point deadline) const {
  for (;;) {
    pollfd entry = {fFd, events, 0};
    int ready = poll(&entry, 1, MillisecondsUntil(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

bool LocalSocket::SendAll(const void* data, size_t size, Clock::time_point deadline) const {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // May take part of the data: when 4 of 10 bytes go, the loop continues with the other 6.
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that would end the
    // process.
    ssize_t sent = send(fFd, bytes, size, MSG_NOSIGNAL);
    if (sent > 0) {
      bytes += sent;
      size -= size_t(sent);
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && errno == EAGAIN) {
      if (!WaitUntil(POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

void LocalSocket::EndSending() const { shutdown(fFd, SHUT_WR); }

long LocalSocket::ReceiveSome(void* buffer, size_t size, int* error) const {
  for (;;) {
    ssize_t received = recv(fFd, buffer, size, 0);
    if (received >= 0) return long(received);
    if (errno != EINTR) {
      *error = errno;
      return -1;
    }
  }
}
