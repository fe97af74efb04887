// SPDX-License-Identifier: MIT
// One account of the user's msmtp configuration, with what a send needs
// to reach and log in to its server. Values the file does not give hold
// msmtp's defaults.
#pragma once

#include <string>

#include "platform/support/SecretText.h"
#include "platform/support/SupportDefs.h"

struct MsmtpAccount {
  // The "auth" setting: off; on (the best password method the server
  // offers); one method by name (the last two log in with an OAuth2
  // access token in place of a password); or a method this program does
  // not speak (authMethod then names it).
  enum class Auth { kOff, kOn, kPlain, kLogin, kScramSha256, kScramSha1, kXoauth2, kOauthbearer, kOther };

  std::string name;
  std::string host;
  std::string from;
  uint16 port = 0;  // 0 when the file gives none: see EffectivePort
  bool tls = false;
  bool tlsStartTls = true;
  bool tlsCertCheck = true;
  std::string tlsTrustFile;  // "" for the system's trust store
  // "tls_fingerprint" as written: the SHA-256 of the one certificate to
  // accept, in place of the trust check; "" for none.
  std::string tlsFingerprint;
  // "domain": the name given in EHLO; "" for this program's own.
  std::string domain;
  // The first line of msmtp's that this program knows and does not
  // support ("tls_crl_file", say), which a send must not silently drop;
  // "" when there is none.
  std::string unsupported;
  Auth auth = Auth::kOff;
  std::string authMethod;  // the "auth" argument as written (named in kOther's refusal)
  std::string user;

  // The password sources, in msmtp's order of use: the "password" line
  // (read only when the file was read with passwords, see MsmtpConfig)
  // and the "passwordeval" command line. After those come the keyring
  // and ~/.netrc (MsmtpPassword.h). An account that logs in with a token
  // finds it in the same places, in another order (MsmtpPassword::FindToken).
  bool hasPassword = false;
  SecretText password;
  std::string passwordEval;

  // The port as msmtp uses it: the given one, else 465 for TLS from the
  // first byte (tls on, tls_starttls off), else 25.
  uint16 EffectivePort() const;
  // TLS from the first byte, without STARTTLS.
  bool ImplicitTls() const { return tls && !tlsStartTls; }
  // True when a send through this account differs from the plain
  // conversation: it asks for TLS, a login or an EHLO name of its own, or
  // has a line that makes it fail (unsupported).
  bool Secured() const { return tls || auth != Auth::kOff || !domain.empty() || !unsupported.empty(); }
  // True when it logs in with an OAuth2 access token (xoauth2,
  // oauthbearer) rather than a password.
  bool UsesToken() const { return auth == Auth::kXoauth2 || auth == Auth::kOauthbearer; }
};
