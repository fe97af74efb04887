// SPDX-License-Identifier: MIT
// The password of an msmtp account, looked up where msmtp looks, in its
// order: the "password" line, the "passwordeval" command, the desktop
// keyring (Keyring.h), ~/.netrc (NetrcFile.h). The caller holds what it
// gets only for one send.
#pragma once

#include <string>

#include "platform/mail/MsmtpAccount.h"
#include "platform/support/SecretText.h"

namespace MsmtpPassword {

// Stores the account's password in `*password`. B_OK when a source gave
// one; B_NAME_NOT_FOUND when none did (the caller may ask the user);
// B_TIMED_OUT or B_ERROR when the password command did not finish in time
// or failed, B_NOT_ALLOWED when ~/.netrc is refused for its permissions
// (NetrcFile.h); then `*failure` says so in words, without the password
// or the command's output. An empty line from the command counts as no
// password there, and the lookup goes on.
status_t Find(const MsmtpAccount& account, SecretText* password, std::string* failure);

// The OAuth2 access token of an account that logs in with one
// (MsmtpAccount::UsesToken), held as a password is. Its sources, in this
// order: the "passwordeval" command (token tools print one), the keyring,
// the "password" line. Returns as Find, with B_NAME_NOT_FOUND when none
// of them gave a token: this program's own OAuth2 sign-in is the source
// that comes after them.
status_t FindToken(const MsmtpAccount& account, SecretText* token, std::string* failure);

// True when the account's file names a source of a token or password
// (passwordeval or password), so that a token account without one can be
// recognised before the keyring is asked.
bool HasTokenSource(const MsmtpAccount& account);

}  // namespace MsmtpPassword
