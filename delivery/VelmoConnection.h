// SPDX-License-Identifier: MIT
// One SMTP conversation with one mail server over one TCP connection: the
// client side of HELO, MAIL FROM, RCPT TO, DATA and QUIT (RFC 5321), one
// command at a time, each reply judged by its three-character code; or,
// for a server that offers it, MAIL FROM, RCPT TO and DATA as one group
// (SendEnvelope, RFC 2920).
//
// The caller (DeliveryJob) drives the order: constructor; Exists and
// Worked; Create; Connect; ReceiveData for the greeting; Identify;
// SendExpd; SendDest once per recipient; SendData; Quit; destruction. At
// the first false step it ends the conversation: with Quit while the
// conversation is in step (not Broken()), else at once. The class neither enforces the
// order nor consults Worked before a step, except that every operation
// after Create needs the endpoint Create made (asserted).
//
// Nothing here throws, and every wait is bounded by the endpoint's
// timeouts (BNetEndpoint), each reply as a whole. One thread uses a connection at a time.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/BNetAddress.h"
#include "platform/net/BNetEndpoint.h"
#include "platform/support/BString.h"
#include "platform/support/SecretText.h"
#include "platform/support/SupportDefs.h"

class DataStream;

class VelmoConnection {
 public:
  // The name this client gives in HELO, and in a Message-ID that has no
  // domain of its own.
  static constexpr char kClientName[] = "velmo.localdomain";

  // host: the server's name or numeric address (the caller keeps it);
  // port: its TCP port. Resolves the name, blocking until that ends, or
  // the connect timeout passes, or a quit request comes (NameLookup.h);
  // Worked() then tells whether it resolved. The lookup and Connect share
  // one connect timeout: Connect has what the lookup left of it.
  VelmoConnection(const char* host, uint16 port);
  ~VelmoConnection();  // closes the connection, without QUIT
  VelmoConnection(const VelmoConnection&) = delete;
  VelmoConnection& operator=(const VelmoConnection&) = delete;

  // The outcome of the latest of: construction, Create, Connect,
  // ReceiveData (also inside the command operations).
  bool Worked() const { return fWorked; }
  // True when the address is usable. Changes nothing.
  bool Exists() const;
  // Makes the TCP endpoint; false when the system refused a socket.
  bool Create();
  // Connects to the server; false when it refused, was unreachable or did
  // not answer within what the lookup left of the connect timeout.
  bool Connect();

  // Reads one whole reply, however many receives it takes, up to the LF of
  // its last line; what follows stays in the connection for the next call.
  // The whole reply must come within the endpoint's receive timeout, and
  // within ReplyReader::kMaxLength (1 MiB) bytes. The first 64 KiB of it
  // (up to a NUL byte, if any) become LastReply(). Returns the reply's
  // byte count, or a negative status: B_CONNECTION_CLOSED when the server
  // closed the connection before the reply was complete (ServerClosed()
  // then tells so), B_TIMED_OUT when the time ran out, B_BUFFER_OVERFLOW
  // when the reply was too long, another when a receive failed. After a
  // negative status LastReply() is unchanged unless part of the reply had
  // come, and then it holds that part.
  int32 ReceiveData();
  // True when the latest ReceiveData (also inside the command operations)
  // met the end of the stream before its reply was complete.
  bool ServerClosed() const { return fServerClosed; }
  // True once a connect, a send, a receive or a handshake has failed or
  // met the end of the stream: the conversation is out of step and can
  // take no further command, not even QUIT. Never false again.
  bool Broken() const { return fBroken; }
  // From now on a reply is waited for at most `most`, or the endpoint's
  // receive timeout when that is shorter: for the QUIT that ends a failed
  // conversation, which must not hold the caller long.
  void LimitReplyWait(std::chrono::milliseconds most);

  // "HELO" and this program's fixed host name; true on a "250" reply.
  bool Identify();
  // "MAIL FROM:<sender>" (RFC 5321 4.1.2); true on "250". sender is the
  // bare address, "" for the null path; the caller has refused one with
  // brackets, and SendLine drops CR and LF.
  bool SendExpd(const char* sender);
  // As SendExpd, with the SIZE parameter (RFC 1870 6) announcing the
  // message's octets: "MAIL FROM:<sender> SIZE=octets".
  bool SendExpd(const char* sender, uint64 octets);
  // "RCPT TO:<recipient>", as SendExpd; true on "250".
  bool SendDest(const char* recipient);
  // For a server that offers PIPELINING (RFC 2920): MAIL FROM (with SIZE
  // when octets is given), RCPT TO for each recipient, then DATA, in one
  // write and without reading any reply. The caller then reads the
  // replies in the same order with ReceiveData, and after a 354 to DATA
  // sends SendMessage. True when the write worked.
  bool SendEnvelope(const char* sender, std::optional<uint64> octets,
                    const std::vector<std::string>& recipients);
  // DATA, then the message as DataStream makes it from header (whole CR LF
  // lines, the last empty) and body (every line end as CR LF, dot-stuffed,
  // in quoted-printable when quotedPrintable), the end-of-data marker in
  // the same write as the end of the text. True when the server answered
  // "354" to DATA and "250" to the message.
  bool SendData(std::string_view header, std::string_view body, bool quotedPrintable);
  // As above, with the message as `message` makes it (the caller's, not
  // yet read from). A message whose file fails mid-way (Failure()) is
  // never ended: the conversation is abandoned (Broken()) and false
  // returned, so the server drops what it had.
  bool SendData(DataStream& message);
  // The message and its end marker, as SendData sends them once the
  // server has answered "354" to DATA; true on "250". With thenQuit, QUIT
  // follows the marker at once, before the reply is read (RFC 2920 3.1: a
  // group may begin with the message and end with QUIT); the reply to
  // QUIT is then the next to read (ReceiveData).
  bool SendMessage(std::string_view header, std::string_view body, bool quotedPrintable,
                   bool thenQuit = false);
  // As above, with the message as `message` makes it, and abandoned as
  // SendData(DataStream&) says when its file fails.
  bool SendMessage(DataStream& message, bool thenQuit = false);
  // Gives up the conversation without a further command: Broken() from
  // now on, so only the close ends it. For a transaction left inside its
  // data (a pipelined DATA answered "354" after a refused recipient),
  // which a QUIT would only extend and a lone "." would deliver: a server
  // drops a message whose data never ended (RFC 5321 4.1.1.4).
  void Abandon() { fBroken = true; }
  // "QUIT"; true on a "221" reply.
  bool Quit();

  // For servers reached through a secured account (SecureSession.h):
  // "EHLO" and `name` (the account's domain; by default the same fixed
  // host name as HELO, which the caller keeps); true on "250". The keywords of
  // the reply's lines after the first (RFC 5321 4.1.1.1), upper-cased,
  // with their parameters, become Extensions().
  bool Ehlo(const char* name = kClientName);
  // The extensions of the latest EHLO reply, one "KEYWORD params" each;
  // forgotten when the connection becomes secure (RFC 3207 4.2).
  const std::vector<std::string>& Extensions() const { return fExtensions; }
  // Runs the TLS handshake now (after STARTTLS's 220, or before the
  // greeting for TLS from the first byte); true when secure. TlsFailure()
  // then says in words why not.
  bool SecureNow(const TlsChannel::Options& options);
  std::string TlsFailure() const;
  // True when the latest SecureNow failed because the server's
  // certificate was refused (untrusted, or for another host).
  bool CertificateRefused() const { return fCertificateRefused; }
  // Sends line and CR LF without keeping a copy: for the lines of a
  // login. Returns as SendLine.
  int32 SendSecret(const SecretText& line);

  // Sends command with every CR and LF removed (a bare CR ends a command
  // on some servers), then CR LF. Returns the endpoint's Send result:
  // bytes sent, negative on failure.
  int32 SendLine(const char* command);
  // Sends every piece of message, one Send each. Returns the bytes sent
  // (saturated at INT32_MAX), or the first negative Send result.
  int32 SendBlock(DataStream& message);
  // SendLine, then ReceiveData; true when neither failed, so that the
  // reply test that follows judges this command's whole reply.
  bool Transaction(const char* command);
  // True when the first three bytes of LastReply() equal the first three
  // of code; a reply shorter than three never matches.
  bool IsRecvSuccess(const char* code) const;

  // The last reply received (see ReceiveData); empty before the first.
  const BString& LastReply() const { return fLastReply; }

 private:
  class EndpointSource;
  using Clock = std::chrono::steady_clock;

  // "MAIL FROM:<sender>", with " SIZE=octets" when given.
  static BString SenderCommand(const char* sender, std::optional<uint64> octets);
  static BString RecipientCommand(const char* recipient);
  // command with every CR and LF removed, then CR LF.
  static BString Line(BString command);

  const Clock::time_point fLookupStart;
  BNetAddress fAddress;
  const Clock::duration fLookupTime;
  std::unique_ptr<BNetEndpoint> fEndpoint;
  bool fWorked;
  bool fServerClosed = false;
  bool fBroken = false;
  bool fCertificateRefused = false;
  std::chrono::milliseconds fReplyWait = std::chrono::milliseconds::max();
  BString fLastReply;
  std::vector<std::string> fExtensions;
};
