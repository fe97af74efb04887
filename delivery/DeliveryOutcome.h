// SPDX-License-Identifier: MIT
// How a delivery ended: sent, or failed for now (worth trying again
// later), or failed for good (trying again would meet the same refusal),
// with the words a window shows for it.
#pragma once

#include <string>

struct DeliveryOutcome {
  enum Result {
    kSent,
    // No network, a name that does not resolve, a connection refused,
    // reset or closed, a wait that ran out, a 4xx reply.
    kFailedForNow,
    // A 5xx reply or any other refusal of the mail, a certificate that is
    // not trusted, a refused login, a message larger than the server takes.
    kFailedForGood,
  };
  // How a window tells the failure, beside `text` in its status bar.
  enum Alert {
    kNoAlert,
    // A server-error alert with `reply`, the server's own words.
    kServerReply,
    // A failure alert with `text` itself.
    kFailureText,
    // A failure alert with `text` above `reply` (a refused login).
    kFailureAndReply,
  };

  Result result = kSent;
  // The status bar's words for a failure ("Unable to resolve host",
  // "Message error from server", ...); "" when sent.
  std::string text;
  // The server's last reply as it came (CR LF kept; what a window shows
  // for kServerReply and kFailureAndReply); "" when none came.
  std::string reply;
  Alert alert = kNoAlert;

  bool Sent() const { return result == kSent; }
  // The failure in words for a report: `text`, then, where the server
  // answered, its reply on one line ("Message error from server: 550
  // 5.1.1 no such user"); "" when sent.
  std::string InWords() const;
};
