// SPDX-License-Identifier: MIT
// The accounts of the user's msmtp configuration, as far as the platform
// uses them: the default account's sender address ("from") and server
// ("host"), and for a send the account of a server with its TLS,
// login and password settings (MsmtpAccount.h).
//
// The file is $XDG_CONFIG_HOME/msmtp/config when it exists, else
// ~/.msmtprc. Its lines are commands, "name argument": "defaults" starts
// settings for every later account, "account NAME [: OTHER, ...]" starts an
// account that begins with those defaults and the settings of the named
// accounts, and any other command sets a value in the current section.
// '#' starts a comment line; an argument may be in double quotes (with
// "\"" and "\\" escapes). The default account is "default" when there is
// one (also as "account default : NAME"), else the first account.
//
// "password" lines are read only when asked for (Passwords::kRead, for a
// send); otherwise they are skipped unread beyond their command name. A
// password read is wiped when the configuration is destroyed, and is
// never logged. A missing, unreadable, oversized or malformed file, or
// malformed lines, give what could be read and never fail.
#pragma once

#include <string>
#include <vector>

#include "platform/mail/MsmtpAccount.h"

class MsmtpConfig {
 public:
  static constexpr size_t kMaxFileBytes = 1024 * 1024;
  enum class Passwords { kSkip, kRead };

  // Reads the user's configuration file.
  explicit MsmtpConfig(Passwords passwords = Passwords::kSkip);
  // Parses `content` as the file's text (tests).
  static MsmtpConfig FromText(const std::string& content, Passwords passwords = Passwords::kSkip);

  // The default account's values; "" when missing.
  const std::string& From() const;
  const std::string& Host() const;
  // The default account's effective port; 25 when there is no account.
  uint16 Port() const;

  // Every named account in the order the file first names them.
  const std::vector<MsmtpAccount>& Accounts() const { return fAccounts; }
  // The account of a send to `host` (equal ignoring ASCII case) at
  // `port`: an account's TLS and login settings belong to its host, on any
  // port, as with msmtp's --port. Of several accounts for the host, the
  // first whose effective port is `port`, else the first; null when no
  // account names the host. The pointer lives as long as this
  // configuration.
  const MsmtpAccount* Find(const std::string& host, uint16 port) const;

  // The file that is read: the XDG one when it exists, else ~/.msmtprc.
  static std::string FilePath();

 private:
  struct Tag {};
  MsmtpConfig(Tag, const std::string& content, Passwords passwords);
  void Parse(const std::string& content, Passwords passwords);
  const MsmtpAccount* DefaultAccount() const;

  std::vector<MsmtpAccount> fAccounts;
  size_t fDefault = 0;  // index in fAccounts, when there is any
};
