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

}  // namespace MsmtpPassword
