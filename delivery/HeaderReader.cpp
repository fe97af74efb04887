// SPDX-License-Identifier: MIT
#include "delivery/HeaderReader.h"

#include <strings.h>

#include <optional>

#include "delivery/Base64.h"
#include "delivery/Encodings.h"
#include "platform/textencoding/TextEncoding.h"

namespace {

constexpr char kSubstitute = 0x1A;  // ASCII SUB, as the conversions write

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The logical line that starts at `at` (continuation lines joined, their
// line ends dropped, RFC 5322 2.2.3); `*at` moves past it.
std::string UnfoldedLine(std::string_view header, size_t* at) {
  std::string line;
  while (*at < header.size()) {
    size_t end = header.find('\n', *at);
    if (end == std::string_view::npos) end = header.size();
    std::string_view piece = header.substr(*at, end - *at);
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    line += piece;
    *at = end + 1;
    if (*at >= header.size() || !IsBlank(header[*at])) break;
  }
  return line;
}

// `bytes` of the set that MIME calls `charset`, in UTF-8; nothing for a
// set it does not know.
std::optional<std::string> ToUtf8(std::string_view charset, const std::string& bytes) {
  // RFC 2231 5: a language may follow the set after '*'.
  charset = charset.substr(0, charset.find('*'));
  if (strncasecmp(charset.data(), "US-ASCII", charset.size()) == 0 && charset.size() == 8) return bytes;
  for (int32 row = 0; row < kEncodingCount; row++) {
    const std::string_view name = EncodingMimeName[row];
    if (name.size() != charset.size() || strncasecmp(name.data(), charset.data(), name.size()) != 0) continue;
    if (row == kNoConversionIndex) return bytes;
    std::string text(bytes.size() * 3 + 4, '\0');
    int32 in = int32(bytes.size()), out = int32(text.size());
    if (convert_to_utf8(EncodingTab[row], bytes.data(), &in, text.data(), &out, nullptr, kSubstitute) != B_OK)
      return std::nullopt;
    text.resize(size_t(out));
    return text;
  }
  return std::nullopt;
}

// The bytes of the Q encoding's `text` (RFC 2047 4.2); nothing when it is
// malformed.
std::optional<std::string> FromQ(std::string_view text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '_') {
      bytes += ' ';
    } else if (text[i] == '=') {
      if (i + 2 >= text.size()) return std::nullopt;
      unsigned value = 0;
      for (size_t k = 1; k <= 2; k++) {
        const char c = text[i + k];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16 + unsigned(digit);
      }
      bytes += char(value);
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

// The text of the encoded-word `word` ("=?set?B?...?="), or nothing when
// it is none that decodes.
std::optional<std::string> DecodedWord(std::string_view word) {
  if (word.size() < 8 || word.substr(0, 2) != "=?" || word.substr(word.size() - 2) != "?=")
    return std::nullopt;
  const std::string_view inner = word.substr(2, word.size() - 4);
  const size_t first = inner.find('?');
  if (first == std::string_view::npos || first + 2 >= inner.size() || inner[first + 2] != '?')
    return std::nullopt;
  const char encoding = char(inner[first + 1] | 0x20);
  const std::string_view text = inner.substr(first + 3);
  std::optional<std::string> bytes;
  if (encoding == 'b') {
    std::string decoded;
    if (FromBase64(text, &decoded)) bytes = std::move(decoded);
  } else if (encoding == 'q') {
    bytes = FromQ(text);
  }
  if (!bytes) return std::nullopt;
  return ToUtf8(inner.substr(0, first), *bytes);
}

// `value` with each encoded-word that decodes in its place as text; the
// blanks between two such words go (RFC 2047 6.2).
std::string Decoded(std::string_view value) {
  std::string text;
  std::string blanks;  // those since the last word, not yet written
  bool afterWord = false;
  for (size_t at = 0; at < value.size();) {
    if (IsBlank(value[at])) {
      blanks += value[at++];
      continue;
    }
    size_t end = at;
    while (end < value.size() && !IsBlank(value[end])) end++;
    const std::string_view word = value.substr(at, end - at);
    const std::optional<std::string> decoded = DecodedWord(word);
    if (!(decoded && afterWord)) text += blanks;
    text += decoded ? *decoded : std::string(word);
    blanks.clear();
    afterWord = decoded.has_value();
    at = end;
  }
  return text;
}

}  // namespace

HeaderReader::HeaderReader(std::string_view header) : fHeader(header) {}

std::string HeaderReader::Text(std::string_view name) const {
  for (size_t at = 0; at < fHeader.size();) {
    const std::string line = UnfoldedLine(fHeader, &at);
    if (line.empty()) break;  // the end of the block
    const size_t colon = line.find(':');
    if (colon != name.size() || strncasecmp(line.data(), name.data(), name.size()) != 0) continue;
    return Decoded(Trimmed(std::string_view(line).substr(colon + 1)));
  }
  return "";
}
