// SPDX-License-Identifier: MIT
// Base64 with padding (RFC 4648 4), for the B encoding of encoded-words
// (RFC 2047 4.1), the arguments of AUTH (RFC 4954 4) and attached files
// (RFC 2045 6.8, split into lines by the caller).
#pragma once

#include <string>
#include <string_view>

// The base64 text of bytes, without line breaks. The result is sized once
// up front, so a caller that wipes it (a login) leaves no earlier copy.
std::string Base64(std::string_view bytes);

// Stores in `*bytes` the bytes of base64 `text` (padding required, no
// line breaks or spaces, as in a SASL challenge). False, with `*bytes`
// empty, when the text is not such base64.
bool FromBase64(std::string_view text, std::string* bytes);
