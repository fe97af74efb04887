// SPDX-License-Identifier: MIT
// The desktop keyring, through the Secret Service (libsecret): the
// passwords of mail accounts, stored as msmtp and secret-tool store them,
// under the attributes host, service "smtp" and user, with the label
// "msmtp". Every call blocks until the keyring answers (D-Bus bounds the
// wait); without a keyring, lookups find nothing. libsecret is loaded at
// the first call (not at start); when it is not installed, that is the
// same as having no keyring.
#pragma once

#include <string>

#include "platform/support/SecretText.h"
#include "platform/support/SupportDefs.h"

namespace Keyring {

// Stores in `*password` the password for user at host. B_OK when found;
// B_NAME_NOT_FOUND when there is none or no keyring answers.
status_t Lookup(const std::string& host, const std::string& user, SecretText* password);

// Stores password for user at host in the default collection, replacing
// an earlier one. B_OK, or B_ERROR when the keyring refused (locked, say)
// or none answers; then `*failure` gives the reason in words (the
// keyring's own, never the password), and it is "" on success.
status_t Store(const std::string& host, const std::string& user, const SecretText& password,
               std::string* failure);

}  // namespace Keyring
