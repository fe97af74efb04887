// SPDX-License-Identifier: MIT
#include "delivery/VelmoConnection.h"

#include <sys/socket.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <chrono>
#include <cstring>
#include <string>

#include "delivery/DataStream.h"
#include "delivery/ReplyReader.h"

namespace {

// The HELO name is a fixed text, not the machine's own name, which may be
// unqualified or private. It is a syntactically valid, dotted domain
// (RFC 5321 4.1.1.1 and 2.3.5), so servers that insist on a fully
// qualified HELO name accept it.
constexpr char kHeloPrefix[] = "HELO ";
constexpr char kEhloPrefix[] = "EHLO ";
constexpr char kSenderPrefix[] = "MAIL FROM:<";
constexpr char kRecipientPrefix[] = "RCPT TO:<";
constexpr size_t kCodeLength = 3;

}  // namespace

// The members are initialised in the order the class declares them, and the timing rests on it:
// fLookupStart is taken before fAddress resolves the name, fLookupTime after. With a timeout of 30
// s, say, and a lookup of 4 s, Connect would have 26 s left.
VelmoConnection::VelmoConnection(const char* host, uint16 port)
    : fLookupStart(Clock::now()),
      fAddress(host, port, fLookupStart + BNetEndpoint::DefaultConnectTimeout()),
      fLookupTime(Clock::now() - fLookupStart),
      fWorked(fAddress.InitCheck() == B_OK) {}

VelmoConnection::~VelmoConnection() = default;

bool VelmoConnection::Exists() const { return fAddress.GetAddr(nullptr, nullptr) == B_OK; }

bool VelmoConnection::Create() {
  fEndpoint = std::make_unique<BNetEndpoint>(SOCK_STREAM);
  fWorked = fEndpoint->InitCheck() == B_OK;
  return fWorked;
}

bool VelmoConnection::Connect() {
  assert(fEndpoint);
  // Counted from now rather than from the lookup: the user may have been
  // asked for a password in between.
  fWorked = fEndpoint->Connect(fAddress,
                               Clock::now() + (BNetEndpoint::DefaultConnectTimeout() - fLookupTime)) == B_OK;
  // fWorked tells of the latest step only, while fBroken gathers failures and is not cleared by a
  // later success.
  fBroken |= !fWorked;
  return fWorked;
}

// The endpoint as the reply reader's source: it peeks at what has arrived
// and takes only the reply's share of it, so the start of anything that
// follows is left for the next call. The reply wait bounds the whole reply,
// not each piece of it, so a server that trickles continuation lines
// cannot hold the caller any longer than a silent one.
class VelmoConnection::EndpointSource : public ReplyReader::Source {
 public:
  // The deadline is fixed here, once for each reply, since ReceiveData makes a new source every
  // time; each Peek then waits against the same point in time.
  EndpointSource(BNetEndpoint& endpoint, std::chrono::milliseconds most)
      : fEndpoint(endpoint),
        fDeadline(std::chrono::steady_clock::now() + std::min(endpoint.ReceiveTimeout(), most)) {}
  int32 Peek(char* buffer, size_t size) override {
    return fEndpoint.Receive(buffer, size, MSG_PEEK, fDeadline);
  }
  void Skip(size_t size) override {
    assert(size <= ReplyReader::kPeekSize);
    char discarded[ReplyReader::kPeekSize];
    [[maybe_unused]] const int32 taken = fEndpoint.Receive(discarded, size, MSG_DONTWAIT);
    assert(taken == int32(size));  // peeked bytes are already waiting
  }

 private:
  BNetEndpoint& fEndpoint;
  const std::chrono::steady_clock::time_point fDeadline;
};

int32 VelmoConnection::ReceiveData() {
  assert(fEndpoint);
  ReplyReader reader;
  EndpointSource source(*fEndpoint, fReplyWait);
  int32 result = reader.ReadFrom(source);
  fServerClosed = result == 0;  // the end of the stream before the reply's end
  if (fServerClosed) result = B_CONNECTION_CLOSED;
  // Nothing taken leaves the previous reply in place; a reply cut short replaces it with the part
  // that came.
  if (reader.Taken() > 0) fLastReply.SetTo(reader.Kept().data(), int32(reader.Kept().size()));
  fWorked = result > 0;
  fBroken |= !fWorked;
  // The reader's positive result only says that the reply is whole; the count comes from Taken,
  // which can exceed what Kept holds.
  return fWorked ? int32(std::min<size_t>(reader.Taken(), INT32_MAX)) : result;
}

bool VelmoConnection::Identify() {
  return Transaction((BString(kHeloPrefix) << kClientName).String()) && IsRecvSuccess("250");
}

bool VelmoConnection::SendExpd(const char* sender) {
  return Transaction(SenderCommand(sender, std::nullopt).String()) && IsRecvSuccess("250");
}

bool VelmoConnection::SendExpd(const char* sender, uint64 octets) {
  return Transaction(SenderCommand(sender, octets).String()) && IsRecvSuccess("250");
}

bool VelmoConnection::SendDest(const char* recipient) {
  return Transaction(RecipientCommand(recipient).String()) && IsRecvSuccess("250");
}

// The group is built whole before the one Send. Two recipients make four commands (MAIL, RCPT,
// RCPT, DATA), so the caller has four replies to read. Each passes through Line separately, so a
// line break inside an address cannot start a command of its own.
bool VelmoConnection::SendEnvelope(const char* sender, std::optional<uint64> octets,
                                   const std::vector<std::string>& recipients) {
  assert(fEndpoint);
  BString group = Line(SenderCommand(sender, octets));
  for (const std::string& recipient : recipients) group << Line(RecipientCommand(recipient.c_str()));
  group << Line(BString("DATA"));
  const int32 sent = fEndpoint->Send(group.String(), size_t(group.Length()));
  fBroken |= sent < 0;
  return sent >= 0;
}

bool VelmoConnection::SendData(std::string_view header, std::string_view body, bool quotedPrintable) {
  DataStream message(header, body, quotedPrintable);
  return SendData(message);
}

// The order of the tests matters: the first piece of the message is sent only after a 354, since
// otherwise the server would read the text as commands.
bool VelmoConnection::SendData(DataStream& message) {
  return Transaction("DATA") && IsRecvSuccess("354") && SendMessage(message);
}

bool VelmoConnection::SendMessage(std::string_view header, std::string_view body, bool quotedPrintable,
                                  bool thenQuit) {
  DataStream message(header, body, quotedPrintable);
  return SendMessage(message, thenQuit);
}

bool VelmoConnection::SendMessage(DataStream& message, bool thenQuit) {
  if (SendBlock(message) < 0) return false;
  // SendBlock stops at an empty piece, which marks a failed file as well as the end, so this is
  // asked before anything else is sent or awaited. After a failure the data has no end marker: a
  // QUIT would be taken as message text, and no reply would be due.
  if (message.Failure() != B_OK) {
    Abandon();
    return false;
  }
  if (thenQuit && SendLine("QUIT") < 0) return false;
  // Even with QUIT already sent, this reads the reply to the message, because replies come in the
  // order of the commands.
  if (ReceiveData() < 0) return false;
  return IsRecvSuccess("250");
}

bool VelmoConnection::Quit() { return Transaction("QUIT") && IsRecvSuccess("221"); }

// Clears the list first, so a refused EHLO leaves no extensions behind. Each line after the first
// loses its CR, its code and the separator, and only the keyword is upper-cased: "250-auth plain"
// is kept as "AUTH plain".
bool VelmoConnection::Ehlo(const char* name) {
  fExtensions.clear();
  if (!Transaction((BString(kEhloPrefix) << name).String()) || !IsRecvSuccess("250")) return false;
  const std::string reply(fLastReply.String());
  size_t start = reply.find('\n');  // the first line names the server
  while (start != std::string::npos && start + 1 < reply.size()) {
    const size_t end = reply.find('\n', start + 1);
    std::string line =
        reply.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kCodeLength + 1) {
      std::string extension = line.substr(kCodeLength + 1);
      // Without a space find gives npos, which min turns into the length, so a bare keyword is
      // upper-cased whole.
      const size_t keywordEnd = std::min(extension.find(' '), extension.size());
      std::transform(extension.begin(), extension.begin() + long(keywordEnd), extension.begin(),
                     [](unsigned char c) { return char(toupper(c)); });
      fExtensions.push_back(extension);
    }
    start = end;
  }
  return true;
}

bool VelmoConnection::SecureNow(const TlsChannel::Options& options) {
  assert(fEndpoint);
  // Forgotten before the handshake, so the list is empty even if that fails; the caller needs
  // another Ehlo to fill it.
  fExtensions.clear();
  const status_t secured = fEndpoint->StartTls(options);
  fWorked = secured == B_OK;
  fCertificateRefused = secured == B_NOT_ALLOWED;
  fBroken |= !fWorked;
  return fWorked;
}

std::string VelmoConnection::TlsFailure() const {
  return fEndpoint ? fEndpoint->TlsFailure() : std::string();
}

int32 VelmoConnection::SendSecret(const SecretText& line) {
  assert(fEndpoint);
  std::string text;
  // Room for the text and its CR LF: if an append had to grow the buffer, the old one would be
  // freed with the secret still in it, out of reach of the wipe.
  text.reserve(line.Text().size() + 2);  // one buffer, wiped below
  text.append(line.Text()).append("\r\n");
  const int32 sent = fEndpoint->Send(text.data(), text.size());
  // Wiped before the result is looked at, so a failed send leaves no copy in this buffer either.
  wipe_text(&text);
  fBroken |= sent < 0;
  return sent;
}

BString VelmoConnection::SenderCommand(const char* sender, std::optional<uint64> octets) {
  BString command(kSenderPrefix);
  command << sender << ">";
  // Tests whether a size was given, not its value: 0 still adds " SIZE=0".
  if (octets) command << " SIZE=" << std::to_string(*octets).c_str();
  return command;
}

BString VelmoConnection::RecipientCommand(const char* recipient) {
  return BString(kRecipientPrefix) << recipient << ">";
}

BString VelmoConnection::Line(BString command) {
  // The removal must come before the Append, or it would take the line's own ending as well.
  // "NO\r\nOP" becomes "NOOP" and one CR LF.
  command.RemoveAll('\r').RemoveAll('\n').Append("\r\n");
  return command;
}

int32 VelmoConnection::SendLine(const char* command) {
  assert(fEndpoint);
  const BString line = Line(BString(command));
  const int32 sent = fEndpoint->Send(line.String(), size_t(line.Length()));
  fBroken |= sent < 0;
  return sent;
}

int32 VelmoConnection::SendBlock(DataStream& message) {
  assert(fEndpoint);
  int64 sent = 0;
  for (std::string_view piece = message.Next(); !piece.empty(); piece = message.Next()) {
    const int32 result = fEndpoint->Send(piece.data(), piece.size());
    fBroken |= result < 0;
    if (result < 0) return result;
    sent += result;
  }
  // Counted in 64 bits and capped: 3 GiB is 3221225472 bytes, which a plain cast would turn into a
  // negative number, and SendMessage would take that for a failed send.
  return int32(std::min<int64>(sent, INT32_MAX));
}

// Replaces any earlier limit and takes effect with the next ReceiveData, which works out its
// deadline from it.
void VelmoConnection::LimitReplyWait(std::chrono::milliseconds most) { fReplyWait = most; }

// A command that could not be sent is not waited on. Callers must test this before IsRecvSuccess,
// since after a failure LastReply may still hold the answer to an earlier command.
bool VelmoConnection::Transaction(const char* command) { return SendLine(command) >= 0 && ReceiveData() > 0; }

bool VelmoConnection::IsRecvSuccess(const char* code) const {
  // Three characters are compared, so "250-" and "250 " both match "250". The comparison ends at a
  // NUL, so a reply of just "25" does not.
  return strncmp(fLastReply.String(), code, kCodeLength) == 0;
}
