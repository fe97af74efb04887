// SPDX-License-Identifier: MIT
// One account of the user's msmtp configuration, with what a send needs
// to reach and log in to its server. Values the file does not give hold
// msmtp's defaults.
#pragma once

#include <string>

#include "platform/support/SecretText.h"
#include "platform/support/SupportDefs.h"

struct MsmtpAccount {
  // The "auth" setting: off; on (any method the server offers); one
  // method by name; or a method this program does not speak (authMethod
  // then names it).
  enum class Auth { kOff, kOn, kPlain, kLogin, kOther };

  std::string name;
  std::string host;
  std::string from;
  uint16 port = 0;  // 0 when the file gives none: see EffectivePort
  bool tls = false;
  bool tlsStartTls = true;
  bool tlsCertCheck = true;
  std::string tlsTrustFile;  // "" for the system's trust store
  Auth auth = Auth::kOff;
  std::string authMethod;  // the "auth" argument as written, for kOther
  std::string user;

  // The password sources, in msmtp's order of use: the "password" line
  // (read only when the file was read with passwords, see MsmtpConfig)
  // and the "passwordeval" command line. After those come the keyring
  // and ~/.netrc (MsmtpPassword.h).
  bool hasPassword = false;
  SecretText password;
  std::string passwordEval;

  // The port as msmtp uses it: the given one, else 465 for TLS from the
  // first byte (tls on, tls_starttls off), else 25.
  uint16 EffectivePort() const;
  // TLS from the first byte, without STARTTLS.
  bool ImplicitTls() const { return tls && !tlsStartTls; }
  // True when a send through this account differs from the plain
  // conversation: it asks for TLS or a login.
  bool Secured() const { return tls || auth != Auth::kOff; }
};
