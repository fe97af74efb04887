// SPDX-License-Identifier: MIT
// The opening of a conversation through an msmtp account that asks for
// TLS or a login (MsmtpAccount::Secured): TLS from the first byte, or
// EHLO, STARTTLS and EHLO again (RFC 3207); then AUTH PLAIN (RFC 4616) or
// LOGIN (RFC 4954), only over TLS. It takes the place of HELO; MAIL FROM
// and what follows are unchanged. A server that does not offer STARTTLS
// when the account asks for it ends the send: nothing more goes in clear.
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
  // anything goes out and before a password is looked up: a login
  // without TLS, or a login method this program does not speak. "" when
  // it can be used.
  static std::string Refusal(const MsmtpAccount& account);
  // True when the account logs in, so Open needs its password.
  bool NeedsPassword() const { return fAccount.auth != MsmtpAccount::Auth::kOff; }

  // For TLS from the first byte: the handshake, before the greeting is
  // read. True when the account does not ask for it or it succeeded.
  bool SecureFirst();
  // After the greeting: EHLO; STARTTLS, the handshake and EHLO again when
  // the account asks for it; AUTH with the account's user and password
  // when it logs in. shown is called with "STARTTLS", "EHLO" (the second)
  // and "AUTH" as each begins; the first EHLO is the caller's to show. False at the first failure: Failure()
  // then holds the reason in words, or "" when the server's last reply is the answer.
  bool Open(const Shown& shown, const SecretText& password);
  const std::string& Failure() const { return fFailure; }

 private:
  bool StartTls(const Shown& shown);
  bool Secure();
  bool Login(const SecretText& password);
  bool LoginPlain(const SecretText& password);
  bool LoginLogin(const SecretText& password);
  // The parameters of the AUTH extension, upper-cased; "" when not offered.
  std::string OfferedMethods() const;
  bool Offers(const char* keyword) const;
  bool Fail(std::string text);

  VelmoConnection* fConnection;
  const MsmtpAccount& fAccount;
  std::string fFailure;
};
