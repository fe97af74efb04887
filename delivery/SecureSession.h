// SPDX-License-Identifier: MIT
// The opening of a conversation through an msmtp account that asks for
// TLS, a login or an EHLO name of its own (MsmtpAccount::Secured): TLS
// from the first byte, or EHLO, STARTTLS and EHLO again (RFC 3207); then
// AUTH (RFC 4954), only over TLS, with SCRAM-SHA-256 (RFC 7677),
// SCRAM-SHA-1 (RFC 5802), PLAIN (RFC 4616), LOGIN, or an OAuth2 access
// token: XOAUTH2 or OAUTHBEARER (RFC 7628). It takes the place of HELO;
// MAIL FROM and what follows are unchanged. A server that does not offer
// STARTTLS when the account asks for it ends the send: nothing more goes
// in clear.
#pragma once

#include <functional>
#include <string>

#include "delivery/VelmoConnection.h"
#include "platform/mail/MsmtpAccount.h"
#include "platform/support/SecretText.h"

class SecureSession {
 public:
  using Shown = std::function<void(const char* step)>;

  // connection: connected, nothing read yet; account: the one the send
  // uses. The caller keeps both for the session's life.
  SecureSession(VelmoConnection* connection, const MsmtpAccount& account);

  // Why the account cannot be used at all, in words, checked before
  // anything goes out and before a password is looked up: a line of
  // msmtp's that this program does not support, a tls_fingerprint that
  // is no SHA-256 digest, a login without TLS, or a login method this
  // program does not speak. "" when it can be used.
  static std::string Refusal(const MsmtpAccount& account);
  // True when the account logs in, so Open needs its password (or, for
  // MsmtpAccount::UsesToken, its access token).
  bool NeedsPassword() const { return fAccount.auth != MsmtpAccount::Auth::kOff; }

  // Starts making, off the caller's thread, what the handshake of an
  // account with TLS will need (TlsChannel::Prepare), so that it is ready
  // when the handshake comes: for the time the connection is being made.
  // Nothing for an account without TLS.
  void Prepare() const;
  // For TLS from the first byte: the handshake, before the greeting is
  // read. True when the account does not ask for it or it succeeded.
  bool SecureFirst();
  // After the greeting: EHLO with the account's domain; STARTTLS, the
  // handshake and EHLO again when the account asks for it; AUTH with the
  // account's user and `password` (the token, for an account that uses
  // one) when it logs in. shown is called with "STARTTLS", "EHLO" (the
  // second) and "AUTH" as each begins; the first EHLO is the caller's to
  // show. False at the first failure: Failure() then holds the reason in
  // words, or "" when the server's last reply is the answer.
  bool Open(const Shown& shown, const SecretText& password);
  const std::string& Failure() const { return fFailure; }
  // True when the failure is the server's refusal of the login: Failure()
  // then says what the user can do, and ServerWords() is what the server
  // said, to show below it.
  bool LoginRefused() const { return fLoginRefused; }
  // For a refused login: the server's last reply, preceded by the error
  // that an OAuth2 provider gave in its challenge (RFC 7628 3.2.2), when
  // it gave one, as a line of printable text.
  const std::string& ServerWords() const { return fServerWords; }

 private:
  bool StartTls(const Shown& shown);
  bool Secure();
  // What the handshake checks, as the account says.
  TlsChannel::Options TlsOptions() const;
  bool Login(const SecretText& password);
  bool LoginPlain(const SecretText& password);
  bool LoginLogin(const SecretText& password);
  bool LoginScram(const SecretText& password);
  bool LoginBearer(const SecretText& token);
  // Sends a secret line and reads the reply; false when either failed.
  bool Exchange(const SecretText& line);
  // Judges the reply that ends a login: true on 235, else a refusal.
  bool LoginEnded();
  // Sets the words for the server's refusal of the login; false.
  bool Refused();
  // The bytes of the last reply's challenge (a 334 and base64); false
  // when it is not one.
  bool Challenge(std::string* bytes) const;
  // Ends a login half-way with "*" (RFC 4954 4) and fails with text.
  bool Cancel(std::string text);
  const char* EhloName() const;
  // The parameters of the AUTH extension, upper-cased; "" when not offered.
  std::string OfferedMethods() const;
  bool Offers(const char* keyword) const;
  bool Fail(std::string text);

  VelmoConnection* fConnection;
  const MsmtpAccount& fAccount;
  std::string fFailure;
  bool fLoginRefused = false;
  std::string fServerWords;
};
