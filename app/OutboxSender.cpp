// SPDX-License-Identifier: MIT
#include "app/OutboxSender.h"

#include <algorithm>
#include <cstdlib>

#include "common/CommandCodes.h"
#include "compose/DraftStore.h"
#include "delivery/DeliveryJob.h"
#include "delivery/Outbox.h"
#include "platform/mail/MsmtpConfig.h"
#include "platform/mail/MsmtpPassword.h"
#include "platform/storage/BFile.h"
#include "platform/support/Translation.h"

namespace {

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

std::string Recipients(const OutboxMail& mail) {
  std::string list;
  for (const std::string& recipient : mail.recipients) list += (list.empty() ? "" : ", ") + recipient;
  return list;
}

// The first wait: kFirstRetry, or what the test's variable says.
std::chrono::milliseconds FirstRetry() {
  const char* text = getenv(OutboxSender::kFirstRetryVariable);
  const long long milliseconds = text ? atoll(text) : 0;
  if (milliseconds > 0) return std::chrono::milliseconds(milliseconds);
  return OutboxSender::kFirstRetry;
}

// Why a mail cannot go out before anything is sent (the msmtp settings
// refused, a password that only the password window could give), in
// words; "" when it can. `*forUser` tells the password's case, which only
// the user can mend. Fills `*password` for an account that logs in.
std::string Unready(const MsmtpConfig& accounts, const MsmtpAccount* account, SecretText* password,
                    bool* forUser) {
  *forUser = false;
  if (!accounts.Refusal().empty()) return accounts.Refusal();
  if (account == nullptr || account->auth == MsmtpAccount::Auth::kOff) return "";
  std::string failure;
  const status_t found = MsmtpPassword::Find(*account, password, &failure);
  *forUser = found == B_NAME_NOT_FOUND;
  if (*forUser)
    return Format(T("it needs the password of %s at %s, which only a send from the window can ask for"),
                  account->user.c_str(), account->host.c_str());
  return found == B_OK ? "" : failure;
}

}  // namespace

OutboxSender::OutboxSender(BMessenger window)
    : BLooper("outbox sender"),
      fWindow(window),
      fFirstRetry(FirstRetry()),
      fNextRetry(fFirstRetry),
      fClock(BMessenger(nullptr, this), MSG_SEND_OUTBOX),
      fWatch([messenger = BMessenger(nullptr, this)] { messenger.SendMessage(MSG_NET_CHANGED); }) {}

void OutboxSender::MessageReceived(BMessage* message) {
  switch (message->what) {
    case MSG_OUTBOX_SEND_NOW:
      fSetAside.clear();
      SendAll();
      break;
    case MSG_SEND_OUTBOX:
      SendAll();
      break;
    case MSG_OUTBOX_QUEUED:
      fNextRetry = fFirstRetry;
      fClock.PostWithin(fFirstRetry);
      break;
    case MSG_NET_CHANGED:
      // Nothing waits while no try is due; a change then brings nothing.
      if (!fClock.IsSet()) break;
      fNextRetry = fFirstRetry;
      SendAll();
      break;
    default:
      BLooper::MessageReceived(message);
  }
}

void OutboxSender::SendAll() {
  const Outbox outbox;
  outbox.ClearDebris();
  bool waiting = false;
  Unreachable unreachable;
  for (const std::string& name : outbox.Names())
    if (fSetAside.count(name) == 0) waiting |= SendOne(name, &unreachable);
  fStartPass = false;
  fNotice.Show();
  if (!waiting) {
    fClock.Cancel();
    fNextRetry = fFirstRetry;
    return;
  }
  fClock.PostAfter(fNextRetry);
  fNextRetry = std::min(fNextRetry * 2, fFirstRetry * kLongestRetryFactor);
}

bool OutboxSender::SendOne(const std::string& name, Unreachable* unreachable) {
  const Outbox outbox;
  Outbox::Held held;
  OutboxMail mail;
  // Busy: another process (or a window) sends it right now and may leave
  // it; gone: it was sent meanwhile; not ours: left where it is, untried.
  if (const status_t taken = outbox.Take(name, &held, &mail); taken != B_OK) return taken == B_WOULD_BLOCK;
  const std::string server = std::to_string(mail.port) + " " + mail.host;
  if (const auto failed = unreachable->find(server); failed != unreachable->end()) {
    outbox.NoteFailure(held, failed->second);
    return true;
  }
  // Its body goes from the file as it is sent; a file that cannot be
  // opened now waits for the next pass, unless it has gone.
  BFile body;
  if (const status_t opened = mail.OpenBody(&body); opened != B_OK) return opened != B_ENTRY_NOT_FOUND;
  const MsmtpConfig accounts(MsmtpConfig::Passwords::kRead);
  const MsmtpAccount* account = DeliveryJob::AccountFor(accounts, mail.host, mail.port);
  SecretText password;
  DeliveryOutcome outcome;
  bool forUser = false;
  outcome.text = Unready(accounts, account, &password, &forUser);
  if (forUser) {
    SetAside(name, held, outcome.text);
    return false;
  }
  if (outcome.text.empty()) {
    const DeliveryJob::Message message = mail.JobMessage(&body);
    DeliveryJob job(mail.host, mail.port, message, account, account ? &password : nullptr);
    LeaveWhenAccepted listener(outbox, &held);
    outcome = job.Run(listener);
    if (outcome.result == DeliveryOutcome::kFailedForNow) (*unreachable)[server] = outcome.InWords();
  } else {
    outcome.result = DeliveryOutcome::kFailedForNow;
  }
  if (Settle(mail, outcome)) {
    outbox.Remove(&held);
    return false;
  }
  // Where the file system keeps no attributes the mail waits all the same.
  outbox.NoteFailure(held, outcome.InWords());
  return true;
}

void OutboxSender::SetAside(const std::string& name, const Outbox::Held& held, const std::string& why) {
  fSetAside.insert(name);
  Outbox().NoteFailure(held, Format(T("%s; it waits for Send now or the next start"), why.c_str()));
  Report(
      Format(Which(N_("A mail left from the last session could not be sent: %s; it waits in the outbox for "
                      "Send now in the Outbox window or the next start"),
                   N_("A queued mail could not be sent: %s; it waits in the outbox for Send now in the "
                      "Outbox window or the next start")),
             why.c_str()),
      true);
}

bool OutboxSender::Settle(const OutboxMail& mail, const DeliveryOutcome& outcome) {
  switch (outcome.result) {
    case DeliveryOutcome::kSent:
      Report(Format(Which(N_("A mail left from the last session has been sent to %s"),
                          N_("A queued mail has been sent to %s")),
                    Recipients(mail).c_str()),
             false);
      fNotice.Sent(Recipients(mail));
      return true;
    case DeliveryOutcome::kFailedForNow:
      // Said once, at the start; the Outbox window shows each later failure.
      if (fStartPass)
        Report(
            Format(
                Which(N_("A mail left from the last session could not be sent: %s; it waits in the outbox "
                         "and is tried again"),
                      N_("A queued mail could not be sent: %s; it waits in the outbox and is tried again")),
                outcome.InWords().c_str()),
            true);
      return false;
    case DeliveryOutcome::kFailedForGood:
      break;
  }
  fNotice.Refused(Recipients(mail), outcome.InWords());
  // Written back before it leaves: a crash in between keeps both.
  if (!WriteBackAsDraft(mail)) {
    Report(
        Format(
            Which(N_("A mail left from the last session was refused (%s) and could not be made a draft; it "
                     "waits in the outbox and is tried again"),
                  N_("A queued mail was refused (%s) and could not be made a draft; it waits in the outbox "
                     "and is tried again")),
            outcome.InWords().c_str()),
        true);
    return false;
  }
  Report(Format(Which(N_("A mail left from the last session was refused (%s); it is back among the drafts"),
                      N_("A queued mail was refused (%s); it is back among the drafts")),
                outcome.InWords().c_str()),
         true);
  return true;
}

const char* OutboxSender::Which(const char* leftOver, const char* queued) const {
  return T(fStartPass ? leftOver : queued);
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
