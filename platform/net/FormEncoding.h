// SPDX-License-Identifier: MIT
// The application/x-www-form-urlencoded form of HTML and of OAuth 2.0
// (RFC 6749, appendix B): names and values percent-encoded as RFC 3986
// says for unreserved characters, joined by '=' and '&'. Values may be
// secrets (a code, a refresh token): what holds one is a SecretText, and
// every buffer a value passed through is wiped.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/support/SecretText.h"

namespace FormEncoding {

using Fields = std::vector<std::pair<std::string, SecretText>>;

// `text` with every byte but ALPHA, DIGIT, '-', '.', '_' and '~' written
// as "%XX" (upper-case hex).
std::string Escape(std::string_view text);
// "name=value&..." in the order given, each side escaped.
SecretText Encode(const Fields& fields);
// The fields of `query` (without its '?'), each side with '+' as a space
// and "%XX" undone; a malformed escape is kept as written. A field
// without '=' has an empty value; empty fields are dropped.
Fields Decode(std::string_view query);
// The value of the first field named `name`; null when there is none.
// The pointer lives as long as `fields` is unchanged.
const SecretText* Find(const Fields& fields, std::string_view name);

}  // namespace FormEncoding
