// SPDX-License-Identifier: MIT
#include "delivery/Base64.h"

#include <algorithm>
#include <cstdint>

namespace {

// Packs up to three bytes into 24 bits, then writes them as four six-bit digits.
constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string Base64(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = 0;
    // The cast stops bytes above 127 from sign-extending over the group.
    for (size_t k = 0; k < 3; k++) group = group << 8 | (k < n ? uint8_t(bytes[i + k]) : 0u);
    // n bytes need n + 1 digits: "M" gives "TQ==".
    for (size_t k = 0; k < 4; k++) text += k <= n ? kDigits[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return text;
}
