// SPDX-License-Identifier: MIT
// Proof Key for Code Exchange (RFC 7636) with the S256 method: a fresh
// random verifier for one sign-in, and its challenge, the base64url form
// (without padding) of the verifier's SHA-256. The verifier is a secret
// until the code exchange; the challenge may be shown to anyone.
// SHA-256 comes from OpenSSL's libcrypto, loaded at the first call.
#pragma once

#include <string>
#include <string_view>

#include "platform/support/SecretText.h"
#include "platform/support/SupportDefs.h"

class PkceCode {
 public:
  // Fills `*code` with a new verifier (43 characters from 32 random
  // bytes) and its challenge. B_ERROR when the system gives no random
  // bytes or libcrypto cannot be loaded; then `*failure` says so in words.
  static status_t Make(PkceCode* code, std::string* failure);

  // The S256 challenge of `verifier`; "" when libcrypto cannot be loaded.
  static std::string Challenge(std::string_view verifier);
  // `bytes` random bytes from the system, in base64url without padding
  // (an OAuth "state", say); "" when the system gives none.
  static std::string RandomText(size_t bytes);
  // base64url (RFC 4648, section 5) without padding.
  static std::string Base64Url(std::string_view bytes);

  const SecretText& Verifier() const { return fVerifier; }
  const std::string& ChallengeText() const { return fChallenge; }

 private:
  SecretText fVerifier;
  std::string fChallenge;
};
