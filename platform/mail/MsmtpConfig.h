// The default account of the user's msmtp configuration, as far as the
// platform uses it: its sender address ("from") and server ("host").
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
// Only "from" and "host" are kept. Every other line, the password lines
// above all, is skipped unread beyond its command name: no secret is ever
// held, returned or logged. A missing, unreadable, oversized or
// malformed file, or malformed lines, give what could be read and never fail.
#pragma once

#include <string>

class MsmtpConfig {
 public:
  static constexpr size_t kMaxFileBytes = 1024 * 1024;

  // Reads the user's configuration file.
  MsmtpConfig();
  // Parses `content` as the file's text (tests).
  static MsmtpConfig FromText(const std::string& content);

  // The default account's values; "" when missing.
  const std::string& From() const { return fFrom; }
  const std::string& Host() const { return fHost; }

  // The file that is read: the XDG one when it exists, else ~/.msmtprc.
  static std::string FilePath();

 private:
  struct Tag {};
  MsmtpConfig(Tag, const std::string& content);
  void Parse(const std::string& content);

  std::string fFrom;
  std::string fHost;
};
