// SPDX-License-Identifier: MIT
// Sends, on a looper of its own, the mails that wait in the outbox, so
// that no window waits for them: those an earlier session left (a kill, a
// crash or a power cut during their send, or mails queued then), and
// those queued since ("Send later", or a send that could not reach its
// server while "Queue mail when the server cannot be reached" is on).
//
// It tries every mail in the order they were queued (oldest first): at
// the start, then, while mails are left, again kFirstRetry after a pass,
// each further wait twice as long as the last up to kLongestRetry; at
// once when the network may have come back (NetworkWatch), the waits then
// starting again from kFirstRetry; and whenever it is asked to
// (MSG_SEND_OUTBOX).
//
// Each goes through a DeliveryJob with the msmtp account an immediate
// send would use. A mail sent leaves the outbox; a mail refused for good
// is written back as a draft and then leaves it, and is tried no more;
// after a failure for now it waits, with the failure in words on its file
// (Outbox::NoteFailure). Once a server failed a mail for now, its later
// mails of the same pass wait untried with the same words, so that they
// still go in the order they were queued and an unreachable server costs
// one try per pass. A mail whose account needs a password that only the
// password window could give is set aside: it is told once and not tried
// again until the user asks (MSG_OUTBOX_SEND_NOW, the Outbox window's
// "Send now") or the next start. The main window hears in words
// (MSG_OUTBOX_REPORT) of each mail sent, refused or set aside, and, for
// the start's pass only, of each that must wait. The desktop hears of
// each pass's mails sent and refused in at most two notifications
// (DrainNotice).
//
// For tests, the environment variable VELMO_OUTBOX_FIRST_RETRY_MS (a
// number of milliseconds, read once when the sender is made) takes the
// place of kFirstRetry; the longest wait stays kLongestRetryFactor times
// the first. Nothing else reads it.
#pragma once

#include <chrono>
#include <map>
#include <set>
#include <string>

#include "app/DrainNotice.h"
#include "app/RetryClock.h"
#include "delivery/Outbox.h"
#include "platform/app/BLooper.h"
#include "platform/app/BMessenger.h"
#include "platform/net/NetworkWatch.h"

struct DeliveryOutcome;

class OutboxSender : public BLooper {
 public:
  static constexpr std::chrono::seconds kFirstRetry{30};
  static constexpr int kLongestRetryFactor = 30;  // 15 minutes after a first wait of 30 s
  static constexpr char kFirstRetryVariable[] = "VELMO_OUTBOX_FIRST_RETRY_MS";

  // `window`: where the reports go (the main window; it may have gone).
  explicit OutboxSender(BMessenger window);

  // MSG_SEND_OUTBOX: tries every mail of the outbox that no other process
  // holds now and that is not set aside, after clearing the debris of cut
  // writes. MSG_OUTBOX_SEND_NOW: the same for every mail, those set aside
  // too. MSG_OUTBOX_QUEUED (a mail was put to wait): a pass kFirstRetry
  // from now at the latest. MSG_NET_CHANGED: while mails wait, a pass now.
  void MessageReceived(BMessage* message) override;

 private:
  // The servers of one pass that failed a mail for now ("port host"),
  // with the failure in words.
  using Unreachable = std::map<std::string, std::string>;

  void SendAll();
  // True when the mail `name` waits on for a later pass.
  bool SendOne(const std::string& name, Unreachable* unreachable);
  // Keeps the held mail `name` from the passes until the user asks: its
  // failure column and a report say so, with `why` in words.
  void SetAside(const std::string& name, const Outbox::Held& held, const std::string& why);
  // The end of one mail's try: what becomes of it, its report (the one
  // place that tells of a mail sent or refused for good), and for a mail
  // sent or refused for good its line in the pass's notification. True
  // when it may leave the outbox.
  bool Settle(const OutboxMail& mail, const DeliveryOutcome& outcome);
  bool WriteBackAsDraft(const OutboxMail& mail);
  void Report(const std::string& text, bool failed);
  // `leftOver` translated at the start's pass (a sentence about "A mail
  // left from the last session"), else `queued` ("A queued mail").
  const char* Which(const char* leftOver, const char* queued) const
      __attribute__((format_arg(2), format_arg(3)));

  BMessenger fWindow;
  const std::chrono::milliseconds fFirstRetry;
  std::chrono::milliseconds fNextRetry;
  bool fStartPass = true;           // the first pass has not ended
  std::set<std::string> fSetAside;  // the mails (their names) that wait for the user
  DrainNotice fNotice;              // of the pass under way
  RetryClock fClock;
  NetworkWatch fWatch;  // last: it goes first, and tells nothing more
};
