// SPDX-License-Identifier: MIT
// The desktop keyring, through the Secret Service (libsecret): the
// passwords of mail accounts, stored as msmtp and secret-tool store them,
// under the attributes host, service "smtp" and user, with the label
// "msmtp"; other secrets of an account go under another service (Velmo's
// OAuth2 refresh tokens under kOAuth2Service). Every call blocks until the keyring answers (D-Bus bounds the
// wait); without a keyring, lookups find nothing. libsecret is loaded at
// the first call (not at start); when it is not installed, that is the
// same as having no keyring.
#pragma once

#include <string>

#include "platform/support/SecretText.h"
#include "platform/support/SupportDefs.h"

namespace Keyring {

// The service of msmtp's passwords, and of Velmo's OAuth2 refresh tokens.
inline constexpr char kSmtpService[] = "smtp";
inline constexpr char kOAuth2Service[] = "velmo-oauth2";

// Stores in `*password` the password for user at host (of `service`).
// B_OK when found; B_NAME_NOT_FOUND when there is none or no keyring
// answers.
status_t Lookup(const std::string& host, const std::string& user, SecretText* password,
                const char* service = kSmtpService);

// Stores password for user at host (of `service`) in the default
// collection, replacing
// an earlier one. B_OK, or B_ERROR when the keyring refused (locked, say)
// or none answers; then `*failure` gives the reason in words (the
// keyring's own, never the password), and it is "" on success.
status_t Store(const std::string& host, const std::string& user, const SecretText& password,
               std::string* failure, const char* service = kSmtpService);

}  // namespace Keyring
