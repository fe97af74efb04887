// SPDX-License-Identifier: MIT
// A blocking TCP client endpoint.
//
// Connect tries each address of a BNetAddress in turn; Send writes every
// byte, each write leaving at once (TCP_NODELAY); Receive returns what has
// arrived. Every connect, every receive and
// every wait to send waits a bounded time, so a silent peer ends in a
// failure instead of holding the calling thread for ever. The defaults follow the order of
// RFC 5321 4.5.3.2: about a minute to connect, five minutes for a reply
// (the wait it gives for the greeting, MAIL and RCPT). The connect timeout
// bounds the whole connect, however many addresses it tries, and the
// sends between two receives must keep a minimum rate, so that neither a
// name with many dead addresses nor a peer that takes a trickle holds the
// thread much longer than one that is silent. Failures are negative
// results; nothing raises SIGPIPE or throws.
//
// A quit request for the looper whose thread waits (InterruptibleWaits)
// ends the wait at once with B_INTERRUPTED, and every later wait of the
// endpoint too, so that a window can close in the middle of a send.
//
// StartTls turns the connection into a TLS one (TlsChannel.h); from then
// on Send and Receive carry their bytes through it, with the same bounds.
//
// One endpoint is used by one thread at a time. It owns its socket and
// closes it when destroyed, a secure one after TLS's close_notify.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/net/BNetAddress.h"
#include "platform/net/SendPace.h"
#include "platform/net/TlsChannel.h"
#include "platform/support/SupportDefs.h"

class BNetEndpoint {
 public:
  using Milliseconds = std::chrono::milliseconds;

  // type: SOCK_STREAM, the only kind offered. InitCheck tells whether the
  // system could make a socket.
  explicit BNetEndpoint(int type = SOCK_STREAM);
  ~BNetEndpoint();
  BNetEndpoint(const BNetEndpoint&) = delete;
  BNetEndpoint& operator=(const BNetEndpoint&) = delete;

  // B_OK when the socket exists; B_BAD_VALUE for a type other than
  // SOCK_STREAM; B_ERROR when the system refused a socket.
  status_t InitCheck() const { return fStatus; }

  // Connects to the first of address's resolved addresses that accepts,
  // waiting up to the connect timeout for all of them together: each
  // address waits at most its share of what is left (what is left divided
  // by the addresses not yet tried), so a later one is still tried after
  // one that never answers. B_OK when connected;
  // B_NO_INIT for an unresolved address or an endpoint without a socket;
  // B_TIMED_OUT when the last address tried did not answer in time;
  // B_ERROR when every address refused or was unreachable.
  status_t Connect(const BNetAddress& address);
  // As Connect, but waits no later than `until` either, even when the
  // connect timeout would end later: what is left of a step that began
  // earlier (a deadline passed: no wait at all).
  status_t Connect(const BNetAddress& address, std::chrono::steady_clock::time_point until);

  // Writes all size bytes of buffer, over as many writes as it takes; flags
  // go to send(2), which never raises SIGPIPE here. The sends since the
  // last Receive (or Connect) form one transfer, which must keep the
  // minimum send rate (SendPace): it fails once the receive timeout has
  // passed since its last real progress or its start. Returns size, or a
  // negative status when the connection failed or closed (some bytes may
  // have gone out), B_TIMED_OUT when the peer took too little for that
  // long, or B_BAD_VALUE when size does not fit an int32.
  int32 Send(const void* buffer, size_t size, int flags = 0);

  // Waits up to the receive timeout for data, then reads what has arrived,
  // at most size bytes, into buffer (flags go to recv(2), so MSG_PEEK
  // looks without taking; with MSG_DONTWAIT it does not wait, for bytes
  // known to be there). Returns the bytes read, 0 when the peer closed
  // the connection, B_TIMED_OUT when nothing came in time, another
  // negative status on failure.
  int32 Receive(void* buffer, size_t size, int flags = 0);
  // As Receive, but waits no later than deadline either, even when the
  // receive timeout would end later (a deadline passed: no wait at all).
  int32 Receive(void* buffer, size_t size, int flags, std::chrono::steady_clock::time_point deadline);

  // Runs the TLS handshake on the connected socket, within the connect
  // timeout, checking the certificate as options say. B_OK when secure;
  // B_NO_INIT when not connected or already secure; B_NOT_ALLOWED when the
  // certificate was refused; B_TIMED_OUT; B_ERROR. After a failure the
  // endpoint is of no further use, and TlsFailure() says in words what
  // went wrong.
  status_t StartTls(const TlsChannel::Options& options);
  bool IsSecure() const { return fTlsReady; }
  // Why the last StartTls failed, naming the host; "" when it did not.
  std::string TlsFailure() const;

  // The waits of this endpoint; a new endpoint takes the defaults.
  void SetConnectTimeout(Milliseconds timeout) { fConnectTimeout = timeout; }
  void SetReceiveTimeout(Milliseconds timeout) { fReceiveTimeout = timeout; }
  Milliseconds ReceiveTimeout() const { return fReceiveTimeout; }
  // The minimum send rate, bytes per window (above zero); a new endpoint
  // takes kMinimumSendBytes per kSendRateWindow.
  void SetMinimumSendRate(size_t bytes, Milliseconds window);

  // The waits that endpoints made from now on take, for the whole process
  // (tests shorten them where they cannot reach the endpoint). Safe to call
  // from any thread.
  static void SetDefaultTimeouts(Milliseconds connect, Milliseconds receive);
  static Milliseconds DefaultConnectTimeout();
  static Milliseconds DefaultReceiveTimeout();
  static constexpr Milliseconds kConnectTimeout = std::chrono::seconds(60);
  static constexpr Milliseconds kReceiveTimeout = std::chrono::minutes(5);
  // About 1 KiB/s, far below any working link, far above a peer that
  // takes a few bytes now and then to keep a send alive.
  static constexpr size_t kMinimumSendBytes = 64 * 1024;
  static constexpr Milliseconds kSendRateWindow = std::chrono::minutes(1);

 private:
  using Clock = std::chrono::steady_clock;

  status_t ConnectTo(const BNetAddress::Resolved& address, Clock::duration timeout);
  // Waits until the socket is ready for events, at most until deadline;
  // B_OK, B_TIMED_OUT, B_INTERRUPTED (see above) or B_ERROR.
  status_t WaitUntil(short events, Clock::time_point deadline) const;
  int32 SendSecure(const char* bytes, size_t size);

  int fSocket;
  int fWake;  // set when a quit request interrupts this thread's waits
  status_t fStatus;
  Milliseconds fConnectTimeout;
  Milliseconds fReceiveTimeout;
  SendPace fPace;
  bool fSending = false;             // a transfer has begun since the last Receive
  std::unique_ptr<TlsChannel> fTls;  // from StartTls on
  bool fTlsReady = false;
};
