// SPDX-License-Identifier: MIT
#include "delivery/DeliveryJob.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "delivery/DataStream.h"
#include "platform/storage/BFile.h"
#include "platform/support/Translation.h"

namespace {

constexpr char kSizeKeyword[] = "SIZE";

}  // namespace

DeliveryJob::DeliveryJob(std::string host, uint16 port, const Message& message, const MsmtpAccount* account,
                         const SecretText* password)
    : fHost(std::move(host)), fPort(port), fMessage(message), fAccount(account), fPassword(password) {}

const MsmtpAccount* DeliveryJob::AccountFor(const MsmtpConfig& accounts, const std::string& host,
                                            uint16 port) {
  const MsmtpAccount* account = accounts.Find(host, port);
  return account != nullptr && account->Secured() ? account : nullptr;
}

DeliveryOutcome DeliveryJob::Run(DeliveryListener& listener) {
  assert(fListener == nullptr);  // one run per job
  fListener = &listener;
  // Refused before the name is even looked up.
  if (fAccount != nullptr && !SecureSession::Refusal(*fAccount).empty()) {
    Fail(DeliveryOutcome::kFailedForGood, SecureSession::Refusal(*fAccount), DeliveryOutcome::kFailureText);
    return fOutcome;
  }
  fConnection = std::make_unique<VelmoConnection>(fHost.c_str(), fPort);
  if (fAccount != nullptr) fSession.emplace(fConnection.get(), *fAccount);
  const bool sent = Converse();
  if (!sent) Farewell();
  fSession.reset();
  fConnection.reset();
  return sent ? DeliveryOutcome() : fOutcome;
}

bool DeliveryJob::Converse() {
  VelmoConnection& connection = *fConnection;
  Step(T("Resolving host"));
  if (!connection.Exists() || !connection.Worked())
    return Fail(DeliveryOutcome::kFailedForNow, T("Unable to resolve host"));
  if (!connection.Create()) return Fail(DeliveryOutcome::kFailedForNow, T("Can't create socket"));
  Step(T("Connecting host"));
  if (fSession) fSession->Prepare();
  if (!connection.Connect()) return Fail(DeliveryOutcome::kFailedForNow, T("Connection to host failed"));
  fConnected = true;
  if (fSession && !fSession->SecureFirst()) return SessionFailure();
  // The greeting's code is not judged: a server that refuses says so again
  // to the first command.
  if (const int32 greeting = connection.ReceiveData(); greeting < 0) {
    if (connection.ServerClosed()) return ServerFailure();
    return Fail(DeliveryOutcome::kFailedForNow, greeting == B_BUFFER_OVERFLOW
                                                    ? T("The server's reply is too long")
                                                    : T("The server is mute"));
  }
  Step(fSession ? "EHLO" : "HELO");
  return Open() && Transfer();
}

bool DeliveryJob::Open() {
  if (!fSession) return fConnection->Identify() || ServerFailure();
  const SecretText none;
  if (!fSession->Open([this](const char* step) { Detail(step); }, fPassword ? *fPassword : none))
    return SessionFailure();
  return true;
}

bool DeliveryJob::Transfer() {
  if (Pipelining()) return TransferPipelined();
  VelmoConnection& connection = *fConnection;
  if (!SendSender()) return false;
  Step("RCPT TO");
  for (const std::string& recipient : fMessage.recipients)
    if (!connection.SendDest(recipient.c_str())) return ServerFailure();
  Step("DATA");
  DataStream stream = Stream();
  if (!connection.SendData(stream)) return MessageFailure(stream);
  fListener->Accepted();
  Step("QUIT");
  connection.Quit();  // the message is taken: the reply changes nothing
  return true;
}

bool DeliveryJob::SendSender() {
  std::optional<uint64> octets;
  if (!Announce(&octets)) return false;
  Step("MAIL FROM");
  const bool taken = octets ? fConnection->SendExpd(fMessage.sender.c_str(), *octets)
                            : fConnection->SendExpd(fMessage.sender.c_str());
  return taken || ServerFailure();
}

DataStream DeliveryJob::Stream() const {
  if (fMessage.bodyFile != nullptr) return DataStream(fMessage.header, fMessage.bodyFile);
  return DataStream(fMessage.header, fMessage.body, fMessage.quotedPrintable);
}

bool DeliveryJob::MessageFailure(const DataStream& stream) {
  if (stream.Failure() == B_OK) return ServerFailure();
  return Fail(DeliveryOutcome::kFailedForNow,
              Format(T("The mail could not be read from the outbox: %s"), strerror_status(stream.Failure())),
              DeliveryOutcome::kFailureText);
}

// A server that states its limit learns the message's size with MAIL
// FROM, and a message above the limit is not offered at all. A stored
// body is already what the server stores: its octets are its size.
bool DeliveryJob::Announce(std::optional<uint64>* octets) {
  const std::optional<uint64> limit = SizeLimit();
  if (!limit) return true;
  *octets = fMessage.bodyFile != nullptr
                ? fMessage.header.size() + fMessage.bodyOctets
                : DataStream::Octets(fMessage.header, fMessage.body, fMessage.quotedPrintable);
  return *limit == 0 || **octets <= *limit || TooLarge(**octets, *limit);
}

bool DeliveryJob::Pipelining() const {
  const std::vector<std::string>& extensions = fConnection->Extensions();
  return fSession && std::find(extensions.begin(), extensions.end(), "PIPELINING") != extensions.end();
}

// RFC 2920 3.1: the replies come in the order of the commands; the message
// goes only after a 354, and only when every recipient was taken (as
// without pipelining, a refused recipient fails the whole send). The
// steps show as their replies come.
bool DeliveryJob::TransferPipelined() {
  VelmoConnection& connection = *fConnection;
  std::optional<uint64> octets;
  if (!Announce(&octets)) return false;
  Step("MAIL FROM");
  if (!connection.SendEnvelope(fMessage.sender.c_str(), octets, fMessage.recipients)) return ServerFailure();
  size_t pending = fMessage.recipients.size() + 2;
  const auto next = [&](const char* code) {
    pending--;
    return connection.ReceiveData() > 0 && connection.IsRecvSuccess(code);
  };
  if (!next("250")) return GroupFailure(pending);
  Step("RCPT TO");
  for (size_t i = 0; i < fMessage.recipients.size(); i++)
    if (!next("250")) return GroupFailure(pending);
  Step("DATA");
  if (!next("354")) return ServerFailure();
  // QUIT closes the group the message opens: the session ends a round
  // trip sooner.
  fQuitSent = true;
  DataStream stream = Stream();
  if (!connection.SendMessage(stream, true)) return MessageFailure(stream);
  fListener->Accepted();
  Step("QUIT");
  connection.ReceiveData();  // the message is taken: the reply to QUIT changes nothing
  return true;
}

bool DeliveryJob::GroupFailure(size_t pending) {
  ServerFailure();
  VelmoConnection& connection = *fConnection;
  connection.LimitReplyWait(kFarewellWait);
  for (; pending > 0 && !connection.Broken(); pending--)
    if (connection.ReceiveData() <= 0) return false;
  if (connection.IsRecvSuccess("354")) connection.Abandon();
  return false;
}

std::optional<uint64> DeliveryJob::SizeLimit() const {
  for (const std::string& extension : fConnection->Extensions()) {
    if (extension == kSizeKeyword) return 0;
    if (extension.rfind(std::string(kSizeKeyword) + " ", 0) != 0) continue;
    // RFC 1870 4: "SIZE" and the limit in octets, 0 for none; a limit
    // that is no number states none either.
    const char* digits = extension.c_str() + sizeof kSizeKeyword;
    char* end = nullptr;
    const unsigned long long limit = strtoull(digits, &end, 10);
    return *digits >= '0' && *digits <= '9' && *end == '\0' ? uint64(limit) : 0;
  }
  return std::nullopt;
}

void DeliveryJob::Step(const char* name) { fListener->Progress({DeliveryEvent::kStep, "", name}); }

void DeliveryJob::Detail(const char* name) { fListener->Progress({DeliveryEvent::kDetail, "", name}); }

bool DeliveryJob::Fail(DeliveryOutcome::Result result, std::string text, DeliveryOutcome::Alert alert) {
  fOutcome.result = result;
  fOutcome.text = std::move(text);
  fOutcome.alert = alert;
  return false;
}

// The reply shown is the last one received: the refusal itself when the
// server answered, the one before when this command's own send or receive
// failed.
bool DeliveryJob::ServerFailure() {
  const VelmoConnection& connection = *fConnection;
  if (connection.ServerClosed())
    return Fail(DeliveryOutcome::kFailedForNow, T("The server closed the connection"),
                DeliveryOutcome::kFailureText);
  fOutcome.reply = connection.LastReply().String();
  // RFC 5321 4.2.1: 4yz is a transient failure, 5yz a permanent one; any
  // other code where this one was due is no better than a refusal.
  const bool transient = connection.Broken() || fOutcome.reply[0] == '4';
  return Fail(transient ? DeliveryOutcome::kFailedForNow : DeliveryOutcome::kFailedForGood,
              T("Message error from server"), DeliveryOutcome::kServerReply);
}

// A failure of the secured opening in its own words: the handshake's (the
// certificate refused is for good, a connection that failed during it is
// for now), what the account needs and the server does not offer, or a
// refused login with what the user can do above the server's words.
bool DeliveryJob::SessionFailure() {
  if (fSession->Failure().empty()) return ServerFailure();
  if (fSession->LoginRefused()) {
    fOutcome.reply = fSession->ServerWords();
    const bool transient = fConnection->LastReply().String()[0] == '4';
    return Fail(transient ? DeliveryOutcome::kFailedForNow : DeliveryOutcome::kFailedForGood,
                fSession->Failure(), DeliveryOutcome::kFailureAndReply);
  }
  const bool transient = fConnection->Broken() && !fConnection->CertificateRefused();
  return Fail(transient ? DeliveryOutcome::kFailedForNow : DeliveryOutcome::kFailedForGood,
              fSession->Failure(), DeliveryOutcome::kFailureText);
}

bool DeliveryJob::TooLarge(uint64 octets, uint64 limit) {
  return Fail(DeliveryOutcome::kFailedForGood,
              Format(TN("The message is %s byte; the server %s takes at most %s",
                        "The message is %s bytes; the server %s takes at most %s", octets),
                     std::to_string(octets).c_str(), fHost.c_str(), std::to_string(limit).c_str()),
              DeliveryOutcome::kFailureText);
}

// RFC 5321 3.8: a client ends with QUIT even after an error reply. A
// conversation out of step (a failed send or receive, a reply cut off, a
// broken handshake) takes no command any more, and is only closed.
void DeliveryJob::Farewell() {
  if (!fConnected || fConnection->Broken()) return;
  fConnection->LimitReplyWait(kFarewellWait);
  if (fQuitSent) fConnection->ReceiveData();  // its reply, after the refusal's
  else fConnection->Quit();
}
