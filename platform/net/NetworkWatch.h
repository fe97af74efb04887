// SPDX-License-Identifier: MIT
// Tells when the machine's network may have come back: a new address, a
// new route, or a link that came up and runs, as the kernel reports them
// on a NETLINK_ROUTE socket (rtnetlink(7): the groups of links, IPv4 and
// IPv6 addresses and IPv4 and IPv6 routes). Losses (an address or route
// removed, a link that went down) are not told: they bring nothing back.
// It needs no network manager; it sees the network namespace of the
// thread that made it.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/support/SupportDefs.h"

class NetworkWatch {
 public:
  // A change comes in bursts (a link, then its addresses, then routes);
  // `changed` is called once such a burst has been quiet for kQuiet, or
  // kLongestBurst after its first report, whichever comes first.
  static constexpr std::chrono::milliseconds kQuiet{300};
  static constexpr std::chrono::seconds kLongestBurst{2};

  // Starts watching on a thread of its own. `changed` runs on that thread,
  // once per burst; it must return soon and must not destroy the watch.
  explicit NetworkWatch(std::function<void()> changed);
  // Stops the thread; `changed` is not called once it returns.
  ~NetworkWatch();
  NetworkWatch(const NetworkWatch&) = delete;
  NetworkWatch& operator=(const NetworkWatch&) = delete;

  // B_OK while it watches; else why it cannot (the error of making or
  // binding the netlink socket, or of its wake-up): nothing is ever told.
  status_t InitCheck() const { return fStatus; }

 private:
  void Run();
  // Reads what the socket holds now; true when it told of a change that
  // may bring the network back. False also at an error of the socket.
  bool ReadReports();
  // Waits at most `timeout` (negative: for ever) for the socket or the
  // stop; false once stopped.
  bool WaitForReports(int timeoutMs, bool* ready);

  std::function<void()> fChanged;
  int fSocket = -1;
  int fStop = -1;  // an eventfd the destructor writes to
  status_t fStatus = B_NO_INIT;
  std::thread fThread;
};
