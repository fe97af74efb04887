// SPDX-License-Identifier: MIT
// TLS over a connected TCP socket for BNetEndpoint, with OpenSSL behind
// it (the only place that includes it), loaded at the first handshake; a
// system without libssl.so.3 gets B_ERROR from Handshake with words that
// say so. The endpoint keeps owning the
// socket; the channel owns the TLS state and, from the handshake on, keeps
// the socket non-blocking so that every wait is its own, bounded by a
// deadline.
//
// What a handshake needs from the trust store is made once per trust
// source and kept for the process; the sessions a server gives (TLS 1.3
// tickets) are kept in memory only, a few, each for one later handshake
// with the same host, port and checks, which then resumes.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/support/SupportDefs.h"

class TlsChannel {
 public:
  using Clock = std::chrono::steady_clock;

  // What the handshake checks.
  struct Options {
    // The server's name as the user gave it: sent as the server name
    // (RFC 6066 3, for a DNS name) and matched against the certificate's
    // names or, for a numeric address, its IP addresses.
    std::string host;
    // A PEM file of the certificates to trust; "" for the system's store.
    std::string trustFile;
    // False accepts any certificate (the user turned checking off).
    bool verify = true;
    // The SHA-256 digest (32 bytes) of the one certificate to accept,
    // whatever it says and whoever signed it, in place of the trust and
    // name checks above; "" for none.
    std::string pin;
  };

  // Starts making, on a thread of its own, what a handshake with options
  // will need (the trust store read once), so that the handshake does not
  // wait for it; returns at once. Does nothing when it is made or being
  // made. A failure (an unreadable trust file, no OpenSSL) is the
  // handshake's to report. Safe from any thread.
  static void Prepare(const Options& options);

  TlsChannel();
  ~TlsChannel();
  TlsChannel(const TlsChannel&) = delete;
  TlsChannel& operator=(const TlsChannel&) = delete;

  // Runs the client handshake on `socket` (connected; the caller keeps
  // it) until `deadline`. B_OK when the connection is secure; otherwise
  // B_TIMED_OUT, B_NOT_ALLOWED when the certificate was refused, or
  // B_ERROR, and FailureText() says what went wrong in words. With a pin,
  // a certificate of another digest is refused (B_NOT_ALLOWED) once the
  // handshake has ended, before any data is written. Every wait
  // of the channel also ends with B_INTERRUPTED when `wake` (the caller's,
  // -1 for none) is set by a quit request (SocketWait.h).
  status_t Handshake(int socket, const Options& options, Clock::time_point deadline, int wake = -1);

  // Reads up to size bytes of application data (peek: leaves them to be
  // read again), waiting until deadline for some. Returns the bytes read,
  // 0 when the peer ended the stream, B_TIMED_OUT, or B_ERROR.
  int32 Read(void* buffer, size_t size, bool peek, Clock::time_point deadline);
  // Writes some of size bytes, waiting until deadline for room. Returns
  // the bytes written (at least 1), B_TIMED_OUT or B_ERROR.
  int32 Write(const void* buffer, size_t size, Clock::time_point deadline);

  // Ends the TLS stream with close_notify (RFC 8446 6.1), waiting until
  // deadline for room to write it, without waiting for the peer's own.
  // Does nothing before a handshake succeeded or after a fatal error,
  // when TLS allows no more records. The socket stays open.
  void Close(Clock::time_point deadline);

  // Words for the last failure, naming the host: "" when none.
  const std::string& FailureText() const { return fFailure; }

 private:
  struct State;
  // Waits until the socket is readable (or writable) for what OpenSSL
  // asked for; B_OK, B_TIMED_OUT, B_INTERRUPTED or B_ERROR.
  status_t WaitFor(int sslError, Clock::time_point deadline) const;
  // Runs `call` (one SSL_read, SSL_peek or SSL_write on the session) until
  // it moves bytes, waiting for the socket as OpenSSL asks: the count, 0
  // when the peer ended the TLS stream, or the wait's failure.
  int32 Transfer(const std::function<int()>& call, Clock::time_point deadline) const;
  status_t HandshakeFailure(status_t result, const Options& options);
  // B_OK when the server's certificate has the digest options.pin.
  status_t CheckPin(const Options& options);
  // From a checked handshake on: the sessions the server gives are kept
  // for the next connection to it.
  void KeepSessions();

  std::unique_ptr<State> fState;
  int fSocket = -1;
  int fWake = -1;
  bool fSecure = false;         // the handshake succeeded
  mutable bool fFatal = false;  // OpenSSL reported a fatal error since
  std::string fFailure;
};
