// SPDX-License-Identifier: MIT
// The redirect end of an OAuth 2.0 sign-in in the user's browser, as
// RFC 8252 (section 7.3) has native programs do it: an HTTP listener on
// the loopback address 127.0.0.1, on a port the system picks, that takes
// the one request the browser makes when the provider sends it back
// ("GET /?code=...&state=..." or "GET /?error=...&state=...") and
// answers it with a short page for the user.
//
// Only a request carrying the sign-in's own "state" ends the wait (RFC
// 6749, section 10.12): any other request (a page of another origin
// trying its luck, the browser's favicon) is answered and the wait goes
// on. Several connections are served at once, so a browser's idle
// preconnection holds up nothing. Every wait is bounded by the caller's
// deadline, and a quit request of the calling looper ends it
// (InterruptibleWaits).
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/net/FormEncoding.h"
#include "platform/support/SupportDefs.h"

class LoopbackRedirect {
 public:
  using Clock = std::chrono::steady_clock;
  // The most of a request that is read; a longer one is refused.
  static constexpr size_t kMaxRequest = 16 * 1024;
  // The most connections served at once; the oldest goes for a newer one.
  static constexpr size_t kMaxConnections = 8;

  // Starts listening; see InitCheck.
  LoopbackRedirect();
  ~LoopbackRedirect();
  LoopbackRedirect(const LoopbackRedirect&) = delete;
  LoopbackRedirect& operator=(const LoopbackRedirect&) = delete;

  // B_OK when listening; B_ERROR when no socket could be bound.
  status_t InitCheck() const { return fListener >= 0 ? B_OK : B_ERROR; }
  // "http://127.0.0.1:PORT/", the redirect_uri to give the provider.
  std::string Uri() const;

  // Waits for the browser's request whose "state" is `state` and stores
  // its query fields in `*query`. B_OK when it came (the caller reads
  // "code" or "error"); B_TIMED_OUT at `deadline`; B_INTERRUPTED on a quit
  // request; B_CONNECTION_CLOSED as soon as `ended` (a descriptor the caller owns,
  // -1 for none: the pidfd of the program that opened the browser, say)
  // is readable; B_ERROR when the listener fails. A later call may go on
  // waiting for the same request.
  status_t Wait(const std::string& state, Clock::time_point deadline, FormEncoding::Fields* query,
                int ended = -1);

 private:
  struct Connection;
  // Reads what `connection` has sent; true when it is done with (answered,
  // closed or refused) and may go. Sets `*found` for the awaited request.
  bool Serve(Connection* connection, const std::string& state, FormEncoding::Fields* query, bool* found);
  void Accept();
  // Closes connection `index` and wipes what it read.
  void Drop(size_t index);

  std::vector<Connection> fConnections;  // kept from one Wait to the next
  int fListener = -1;
  int fWake = -1;  // an eventfd set by a quit request
  uint16 fPort = 0;
};
