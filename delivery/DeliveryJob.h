// SPDX-License-Identifier: MIT
// One delivery of one finished message to one SMTP server: the owner of
// the whole conversation. It resolves and connects, opens with HELO (the
// plain conversation) or, through an msmtp account that asks for TLS or a
// login, with SecureSession's opening; sends MAIL FROM (with SIZE where
// the server's EHLO offers it, RFC 1870), RCPT TO for each recipient,
// DATA and QUIT (MAIL FROM, RCPT TO and DATA in one group where the
// server's EHLO offers PIPELINING, RFC 2920: one round trip instead of
// two and more; never across STARTTLS or AUTH, which the opening has
// ended by then); tells a listener each step as it begins; and
// returns one outcome (DeliveryOutcome).
//
// After a failure it ends at once: QUIT, where the conversation is still
// in step, waited for at most kFarewellWait; then TLS's close_notify and
// the close. So the server is let go before the caller shows the failure.
//
// Run blocks the calling thread for the whole conversation, within the
// endpoint's bounds (BNetEndpoint); a quit request for the looper whose
// thread runs it ends every wait at once. It uses no window and no
// display: a window, a queue or a retry can each run a job. A mail kept
// in the outbox goes out as OutboxMail::JobMessage gives it: the stored
// bytes, read from the outbox's file as they go, which make the same DATA
// as the first send did.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "delivery/DataStream.h"
#include "delivery/DeliveryListener.h"
#include "delivery/DeliveryOutcome.h"
#include "delivery/SecureSession.h"
#include "delivery/VelmoConnection.h"
#include "platform/mail/MsmtpAccount.h"
#include "platform/mail/MsmtpConfig.h"
#include "platform/support/SecretText.h"
#include "platform/support/SupportDefs.h"

class DeliveryJob {
 public:
  // The longest wait for the reply to the QUIT that ends a failed
  // conversation.
  static constexpr std::chrono::seconds kFarewellWait{2};

  // A finished message, as OutgoingMail makes it.
  struct Message {
    std::string sender;                   // for MAIL FROM: the bare address, "" for the null path
    std::vector<std::string> recipients;  // for RCPT TO, in order
    std::string header;                   // whole CR LF lines, the last of them empty
    std::string_view body;                // the text, in the mail's character set
    bool quotedPrintable = false;         // the body travels as quoted-printable
    // When not null: the body is instead the rest of this file from its
    // position when the job runs (a stored body, plain, its lines ended
    // by CR LF), bodyOctets long, read in pieces as it goes out; the
    // caller keeps it open while the job runs. A file that cannot be read
    // to its end fails the send for now, the message not ended.
    BFile* bodyFile = nullptr;
    uint64 bodyOctets = 0;
  };

  // host: the server's name or numeric address; port: its TCP port.
  // message: kept by the caller while the job runs. account: the msmtp
  // account whose TLS and login the conversation uses (Secured()), or
  // nullptr for the plain conversation; one that SecureSession::Refusal
  // refuses fails for good before anything goes out. password: the
  // account's password (or its access token, MsmtpAccount::UsesToken)
  // when it logs in, else nullptr. The caller keeps
  // account and password while the job runs.
  DeliveryJob(std::string host, uint16 port, const Message& message, const MsmtpAccount* account = nullptr,
              const SecretText* password = nullptr);
  DeliveryJob(const DeliveryJob&) = delete;
  DeliveryJob& operator=(const DeliveryJob&) = delete;

  // The account whose TLS and login a send to host at port uses (see
  // MsmtpConfig::Find), or nullptr for the plain conversation; it lives
  // as long as accounts.
  static const MsmtpAccount* AccountFor(const MsmtpConfig& accounts, const std::string& host, uint16 port);

  // Runs the conversation, telling listener each step; once per job
  // (asserted). The connection is closed when it returns.
  DeliveryOutcome Run(DeliveryListener& listener);

 private:
  bool Converse();
  bool Open();
  bool Transfer();
  bool SendSender();
  // The DATA of the message, from its body or its body's file.
  DataStream Stream() const;
  // The end of a send whose message did not go: the body's file's
  // failure when it has one, else the server's.
  bool MessageFailure(const DataStream& stream);
  // Whether MAIL FROM needs SIZE, and whether the message may go at all:
  // false, after TooLarge, for a message above the server's limit.
  bool Announce(std::optional<uint64>* octets);
  bool Pipelining() const;
  bool TransferPipelined();
  // A refusal inside the pipelined group: its reply is the failure; the
  // `pending` replies still due are read, so that QUIT is answered in
  // turn, and a DATA answered 354 leaves the conversation abandoned.
  bool GroupFailure(size_t pending);
  // The message limit the last EHLO reply gave with SIZE (0: none stated);
  // nothing when it offered no SIZE.
  std::optional<uint64> SizeLimit() const;
  void Step(const char* name);
  void Detail(const char* name);
  // The failures, each setting fOutcome and returning false.
  bool Fail(DeliveryOutcome::Result result, std::string text,
            DeliveryOutcome::Alert alert = DeliveryOutcome::kNoAlert);
  bool ServerFailure();
  bool SessionFailure();
  bool TooLarge(uint64 octets, uint64 limit);
  // QUIT after a failure, when the conversation can still take it.
  void Farewell();

  const std::string fHost;
  const uint16 fPort;
  const Message& fMessage;
  const MsmtpAccount* const fAccount;
  const SecretText* const fPassword;
  DeliveryListener* fListener = nullptr;
  std::unique_ptr<VelmoConnection> fConnection;
  std::optional<SecureSession> fSession;
  bool fConnected = false;
  bool fQuitSent = false;  // QUIT went with the message (pipelining)
  DeliveryOutcome fOutcome;
};
