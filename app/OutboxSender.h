// SPDX-License-Identifier: MIT
// Sends, on a looper of its own, the mails that an earlier session left in
// the outbox (a kill, a crash or a power cut during their send), so that
// no window waits for them. Each goes through a DeliveryJob with the msmtp
// account an immediate send would use; a mail whose account needs a
// password that only the password window could give stays in the outbox.
// A mail sent leaves the outbox; a mail refused for good is written back
// as a draft and then leaves it; a failure for now leaves it for the next
// start. The main window hears of each in words (MSG_OUTBOX_REPORT).
#pragma once

#include <string>

#include "platform/app/BLooper.h"
#include "platform/app/BMessenger.h"

struct DeliveryOutcome;
struct OutboxMail;

class OutboxSender : public BLooper {
 public:
  // `window`: where the reports go (the main window; it may have gone).
  explicit OutboxSender(BMessenger window);

  // MSG_SEND_OUTBOX: sends every mail of the outbox that no other process
  // holds, one after the other, after clearing the debris of cut writes.
  void MessageReceived(BMessage* message) override;

 private:
  void SendLeftOvers();
  void SendOne(const std::string& name);
  // The end of one mail's delivery: what becomes of it, the report, and
  // for a mail sent or refused for good a desktop notification (waited
  // for at most DesktopNotification::kBound). True when it may leave the
  // outbox.
  bool Settle(const OutboxMail& mail, const DeliveryOutcome& outcome);
  bool WriteBackAsDraft(const OutboxMail& mail);
  void Report(const std::string& text, bool failed);

  BMessenger fWindow;
};
