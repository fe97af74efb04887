// SPDX-License-Identifier: MIT
// A local (AF_UNIX) stream socket that closes itself: the few operations
// single launch needs, with deadlines instead of open-ended waits. Every
// descriptor is non-blocking and closed on exec.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

class LocalSocket {
 public:
  using Clock = std::chrono::steady_clock;

  // Takes ownership of `fd` (or none for -1).
  explicit LocalSocket(int fd = -1) : fFd(fd) {}
  ~LocalSocket();
  LocalSocket(LocalSocket&& other) noexcept : fFd(other.Release()) {}
  LocalSocket& operator=(LocalSocket&& other) noexcept;
  LocalSocket(const LocalSocket&) = delete;
  LocalSocket& operator=(const LocalSocket&) = delete;

  bool IsValid() const { return fFd >= 0; }
  int Fd() const { return fFd; }
  // Gives up ownership and returns the descriptor.
  int Release();

  // True when `path` fits a local socket address.
  static bool FitsAddress(const std::string& path);
  // Connects to the socket at `path` (a path that starts with NUL names
  // an abstract socket). On failure the result is invalid and
  // `*error` holds errno (ENOENT or ECONNREFUSED: nothing listens; EAGAIN:
  // its queue is full for now).
  static LocalSocket Connect(const std::string& path, int* error);
  // Binds a new socket to `path` (which must not exist), makes it readable
  // and writable by the owner only, and listens. Invalid on failure, with
  // errno in `*error`.
  static LocalSocket Listen(const std::string& path, int* error);

  // True when the process at the other end runs as this process's user.
  bool PeerIsSameUser() const;
  // Waits until the socket is ready for `events` (poll's POLLIN, POLLOUT);
  // false when the deadline passes first or the wait fails.
  bool WaitUntil(short events, Clock::time_point deadline) const;
  // Writes every byte, waiting as needed; false on error or at the deadline.
  bool SendAll(const void* data, size_t size, Clock::time_point deadline) const;
  // Ends this side's sending; the peer then reads the end of the stream.
  void EndSending() const;
  // Reads what is there now into `buffer`: the byte count, 0 at the end
  // of the stream, -1 when nothing is ready (EAGAIN) or on error (`*error`
  // then says which).
  long ReceiveSome(void* buffer, size_t size, int* error) const;

 private:
  int fFd;
};
