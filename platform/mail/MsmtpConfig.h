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
// send); otherwise they are skipped unread beyond their command name. As
// msmtp does, a file that holds a password line is refused for a send
// when its group or others have any permission on it: its passwords are
// then not read, and Refusal() says why in msmtp's words; its other
// settings are read as with Passwords::kSkip. Every buffer that held the
// file's text, a section's values or a password is wiped before it is
// freed, and a password is never logged. A missing, unreadable,
// oversized or malformed file, or malformed lines, give what could be
// read and never fail.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/mail/MsmtpAccount.h"

class SecretFile;

class MsmtpConfig {
 public:
  static constexpr size_t kMaxFileBytes = 1024 * 1024;
  enum class Passwords { kSkip, kRead };

  // Reads the user's configuration file (FilePath).
  explicit MsmtpConfig(Passwords passwords = Passwords::kSkip);
  // Parses `content` as the file's text, with no permission to check
  // (tests).
  static MsmtpConfig FromText(std::string_view content, Passwords passwords = Passwords::kSkip);
  // Parses the text of `file`, which the caller keeps, as the user's file
  // is read (permissions checked), and wipes the file's buffer before it
  // returns; the constructor does the same with a file of its own (tests
  // look at the buffer afterwards).
  static MsmtpConfig FromFile(SecretFile* file, Passwords passwords);

  // Why the file may not be used for a send: "PATH: contains secrets and
  // therefore must have no more than user read/write permissions" when it
  // was read with Passwords::kRead, holds a password and is open to its
  // group or others; "" otherwise.
  const std::string& Refusal() const { return fRefusal; }

  // The default account's values; "" when missing.
  const std::string& From() const;
  const std::string& Host() const;
  // The default account's effective port; 25 when there is no account.
  uint16 Port() const;

  // Every named account in the order the file first names them.
  const std::vector<MsmtpAccount>& Accounts() const { return fAccounts; }
  // The default account, one of Accounts(); null when there is none. The
  // pointer lives as long as this configuration.
  const MsmtpAccount* DefaultAccount() const;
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
  // An empty configuration, for FromText and FromFile to fill.
  explicit MsmtpConfig(Tag) {}
  void Load(SecretFile* file, Passwords passwords);
  // True when the text holds a password line, read or not.
  bool Parse(std::string_view content, Passwords passwords);

  std::vector<MsmtpAccount> fAccounts;
  size_t fDefault = 0;  // index in fAccounts, when there is any
  std::string fRefusal;
};
