// SPDX-License-Identifier: MIT
#include "app/OutboxSender.h"

#include "common/CommandCodes.h"
#include "compose/DraftStore.h"
#include "delivery/DeliveryJob.h"
#include "delivery/Outbox.h"
#include "platform/desktop/DesktopNotification.h"
#include "platform/mail/MsmtpConfig.h"
#include "platform/mail/MsmtpPassword.h"

namespace {

constexpr char kLeftOver[] = "A mail left from the last session ";
constexpr char kStays[] = "; it stays in the outbox for the next start";

// Nobody watches the steps of a send from the outbox; the mail leaves it
// the moment the server has it, so that a cut during QUIT does not send
// it once more at the next start.
class LeaveWhenAccepted : public DeliveryListener {
 public:
  LeaveWhenAccepted(const Outbox& outbox, Outbox::Held* held) : fOutbox(outbox), fHeld(held) {}
  void Progress(const DeliveryEvent&) override {}
  void Accepted() override { fOutbox.Remove(fHeld); }

 private:
  const Outbox& fOutbox;
  Outbox::Held* fHeld;
};

// The server's words of a refusal on one line each, else the failure's text.
std::string RefusalWords(const DeliveryOutcome& outcome) {
  std::string words;
  for (const char c : outcome.reply)
    if (c != '\r') words += c;
  while (!words.empty() && words.back() == '\n') words.pop_back();
  return words.empty() ? outcome.text : words;
}

std::string Recipients(const OutboxMail& mail) {
  std::string list;
  for (const std::string& recipient : mail.recipients) list += (list.empty() ? "" : ", ") + recipient;
  return list;
}

}  // namespace

OutboxSender::OutboxSender(BMessenger window) : BLooper("outbox sender"), fWindow(window) {}

void OutboxSender::MessageReceived(BMessage* message) {
  if (message->what == MSG_SEND_OUTBOX) SendLeftOvers();
  else BLooper::MessageReceived(message);
}

void OutboxSender::SendLeftOvers() {
  const Outbox outbox;
  outbox.ClearDebris();
  for (const std::string& name : outbox.Names()) SendOne(name);
}

void OutboxSender::SendOne(const std::string& name) {
  const Outbox outbox;
  Outbox::Held held;
  OutboxMail mail;
  // Busy: another process sends it right now; gone: it was sent meanwhile;
  // not ours: left where it is.
  if (outbox.Take(name, &held, &mail) != B_OK) return;
  MsmtpConfig accounts(MsmtpConfig::Passwords::kRead);
  if (!accounts.Refusal().empty())
    return Report(kLeftOver + std::string("could not be sent: ") + accounts.Refusal() + kStays, true);
  const MsmtpAccount* account = DeliveryJob::AccountFor(accounts, mail.host, mail.port);
  SecretText password;
  if (account != nullptr && account->auth != MsmtpAccount::Auth::kOff) {
    std::string failure;
    const status_t found = MsmtpPassword::Find(*account, &password, &failure);
    if (found == B_NAME_NOT_FOUND)
      return Report(kLeftOver + std::string("needs the password of ") + account->user + " at " +
                        account->host + ", which only a send from the window can ask for" + kStays,
                    true);
    if (found != B_OK) return Report(kLeftOver + std::string("could not be sent: ") + failure + kStays, true);
  }
  const DeliveryJob::Message message = mail.JobMessage();
  DeliveryJob job(mail.host, mail.port, message, account, account ? &password : nullptr);
  LeaveWhenAccepted listener(outbox, &held);
  if (Settle(mail, job.Run(listener))) outbox.Remove(&held);
}

bool OutboxSender::Settle(const OutboxMail& mail, const DeliveryOutcome& outcome) {
  switch (outcome.result) {
    case DeliveryOutcome::kSent:
      Report(kLeftOver + std::string("has been sent to ") + Recipients(mail), false);
      DesktopNotification::Show("Velmo", "Mail sent", Recipients(mail));
      return true;
    case DeliveryOutcome::kFailedForNow:
      Report(kLeftOver + std::string("could not be sent: ") + outcome.text + kStays, true);
      return false;
    case DeliveryOutcome::kFailedForGood:
      break;
  }
  DesktopNotification::Show("Velmo", "Mail not sent", RefusalWords(outcome));
  // Written back before it leaves: a crash in between keeps both.
  if (!WriteBackAsDraft(mail)) {
    Report(
        kLeftOver + std::string("was refused (") + outcome.text + ") and could not be made a draft" + kStays,
        true);
    return false;
  }
  Report(kLeftOver + std::string("was refused (") + outcome.text + "); it is back among the drafts", true);
  return true;
}

bool OutboxSender::WriteBackAsDraft(const OutboxMail& mail) {
  Draft draft;
  if (DraftStore::Decode(mail.draft, &draft) != B_OK) return false;
  draft.id = DraftStore::NewId();
  draft.replicant = false;  // offered by the main window, wherever it was written
  return DraftStore().Keep(draft) == B_OK;
}

void OutboxSender::Report(const std::string& text, bool failed) {
  BMessage report(MSG_OUTBOX_REPORT);
  report.AddString("text", text.c_str());
  report.AddBool("failed", failed);
  fWindow.SendMessage(&report);
}
