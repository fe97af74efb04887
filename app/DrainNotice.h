// SPDX-License-Identifier: MIT
// What one pass of the OutboxSender tells the desktop: at most two
// notifications however many mails the pass met, so that a drain of a
// thousand mails shows two pop-ups and not a thousand.
//
// The mails sent make one: "Mail sent" with the recipients for one mail,
// "12 mails sent" for more, naming the recipients of the first
// kMostNamed, one line each, and how many more there were. The mails
// refused for good make the other: "Mail not sent" or "3 mails not sent",
// with one line per mail naming its recipients and the failure in words
// (DeliveryOutcome::InWords), since each wants the user's eye (it is back
// among the drafts); past kMostNamed a last line says how many more were
// refused, and the main window's reports and the drafts hold them all.
// A mail that waits for a later pass is told nowhere here.
#pragma once

#include <string>
#include <vector>

class DrainNotice {
 public:
  static constexpr size_t kMostNamed = 20;

  // A mail of the pass that the server took; `recipients` as one line.
  void Sent(const std::string& recipients);
  // A mail of the pass refused for good, with the failure in `words`.
  void Refused(const std::string& recipients, const std::string& words);

  // Shows what the pass gathered (nothing when it gathered nothing), then
  // forgets it. Waits for the desktop at most twice
  // DesktopNotification::kBound: call it where a window does not wait.
  void Show();

 private:
  std::vector<std::string> fSent;  // the recipients of each mail sent, up to kMostNamed
  size_t fSentCount = 0;
  std::vector<std::string> fRefused;  // a line for each mail refused, up to kMostNamed
  size_t fRefusedCount = 0;
};
