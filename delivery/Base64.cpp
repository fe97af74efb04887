// SPDX-License-Identifier: MIT
#include "delivery/Base64.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string Base64(std::string_view bytes) {
  std::string text;
  // Rounds up to whole groups of three: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = 0;
    // The cast to uint8_t keeps a byte above 127 from sign-extending over the bytes already in the
    // group.
    for (size_t k = 0; k < 3; k++) group = group << 8 | (k < n ? uint8_t(bytes[i + k]) : 0u);
    // n bytes fill n + 1 digits: "M" alone (n = 1) gives "T", "Q", then two "=".
    for (size_t k = 0; k < 4; k++) text += k <= n ? kDigits[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return text;
}

bool FromBase64(std::string_view text, std::string* bytes) {
  bytes->clear();
  if (text.size() % 4 != 0) return false;
  bytes->reserve(text.size() / 4 * 3);
  // The length 64 leaves out the array's closing NUL, so a NUL in the text is refused, not taken
  // as digit 64.
  const std::string_view digits(kDigits, 64);
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t group = 0;
    size_t padding = 0;
    for (size_t k = 0; k < 4; k++) {
      const char c = text[i + k];
      const size_t value = digits.find(c);
      // '=' only at the end, at most two of them.
      const bool pad = c == '=' && i + 4 == text.size() && k >= 2 && (k == 3 || text[i + 3] == '=');
      if (value == std::string_view::npos && !pad) {
        bytes->clear();
        return false;
      }
      padding += pad;
      group = group << 6 | (pad ? 0u : uint32_t(value));
    }
    // Each "=" stands for one byte fewer: "TQ==" has padding 2 and yields just the top byte, "M".
    for (size_t k = 0; k < 3 - padding; k++) bytes->push_back(char(group >> (16 - 8 * k)));
  }
  return true;
}
