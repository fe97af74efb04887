// SPDX-License-Identifier: MIT
// The hash functions a login needs (SCRAM, RFC 5802 and RFC 7677): the
// digest, HMAC (RFC 2104), PBKDF2 (RFC 8018 5.2) and random bytes, with
// OpenSSL's libcrypto behind them, loaded at the first call as TLS loads
// libssl. Every function that can fail returns false when libcrypto
// cannot be loaded or refuses, and then leaves `*out` empty.
#pragma once

#include <string>
#include <string_view>

#include "platform/support/SupportDefs.h"

namespace Digest {

enum class Hash { kSha1, kSha256 };

// The bytes of a digest of `hash`: 20 for SHA-1, 32 for SHA-256.
size_t Length(Hash hash);

// Stores the digest of `data` in `*out`.
bool Of(Hash hash, std::string_view data, std::string* out);
// Stores HMAC(key, data) in `*out`.
bool Hmac(Hash hash, std::string_view key, std::string_view data, std::string* out);
// Stores PBKDF2 with HMAC of `hash`, one block of Length(hash) bytes, of
// password and salt over `iterations` (at least 1) in `*out`. The caller
// wipes `*out` when it is a key.
bool Pbkdf2(Hash hash, std::string_view password, std::string_view salt, uint32 iterations, std::string* out);
// Stores `count` bytes from the system's secure random source in `*out`.
bool Random(size_t count, std::string* out);

}  // namespace Digest
