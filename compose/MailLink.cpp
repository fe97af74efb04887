// SPDX-License-Identifier: MIT
#include "compose/MailLink.h"

#include <strings.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr size_t kSchemeLength = 7;  // "mailto:"

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether `bytes` is UTF-8 as RFC 3629 defines it: no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    size_t extra = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the first continuation byte
    if (lead < 0x80) {
      i++;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (bytes.size() - i <= extra) return false;
    for (size_t k = 1; k <= extra; k++) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
    }
    i += extra + 1;
  }
  return true;
}

// `written` with its %XX escapes decoded (a "%" without two hex digits
// stays), or `written` itself when the result is not UTF-8 or holds a NUL.
std::string Decoded(std::string_view written) {
  std::string bytes;
  bytes.reserve(written.size());
  for (size_t i = 0; i < written.size(); i++) {
    const int high = written[i] == '%' && i + 2 < written.size() ? HexDigit(written[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(written[i + 2]) : -1;
    if (low < 0) {
      bytes += written[i];
      continue;
    }
    bytes += static_cast<char>(high * 16 + low);
    i += 2;
  }
  if (bytes.find('\0') != std::string::npos || !IsUtf8(bytes)) return std::string(written);
  return bytes;
}

// The body's line ends as the text view keeps them: CR LF, and a CR alone
// (which no mail may carry, RFC 5322 section 2.3), become LF.
std::string BodyText(std::string text) {
  std::string lines;
  lines.reserve(text.size());
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] != '\r') {
      lines += text[i];
    } else if (i + 1 == text.size() || text[i + 1] != '\n') {
      lines += '\n';
    }
  }
  return lines;
}

// Addresses up to their first line end (CR or LF): what follows one was
// never meant as part of them, so it goes with the line end.
std::string BeforeLineEnd(std::string addresses) {
  addresses.resize(std::min(addresses.find_first_of("\r\n"), addresses.size()));
  return addresses;
}

// A one-line text: every CR and LF becomes a space.
std::string LineText(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

void AddAddresses(std::string& to, const std::string& addresses) {
  if (addresses.empty()) return;
  if (!to.empty()) to += ", ";
  to += addresses;
}

bool SameName(std::string_view name, const char* wanted) {
  return name.size() == strlen(wanted) && strncasecmp(name.data(), wanted, name.size()) == 0;
}

}  // namespace

MailLink MailLink::Parse(const char* link) {
  MailLink result;
  if (link == nullptr || strlen(link) < kSchemeLength) return result;
  const std::string_view text(link + kSchemeLength);

  const size_t question = text.find('?');
  std::string to = BeforeLineEnd(Decoded(text.substr(0, question)));
  std::string cc;
  std::string bcc;
  std::string subject;
  std::string body;
  std::string_view query =
      question == std::string_view::npos ? std::string_view() : text.substr(question + 1);
  while (!query.empty()) {
    const size_t ampersand = query.find('&');
    const std::string_view field = query.substr(0, ampersand);
    query = ampersand == std::string_view::npos ? std::string_view() : query.substr(ampersand + 1);
    const size_t equals = field.find('=');
    if (equals == std::string_view::npos) continue;  // a field needs a value, RFC 6068 section 2
    const std::string name = Decoded(field.substr(0, equals));
    const std::string value = Decoded(field.substr(equals + 1));
    if (SameName(name, "to")) {
      AddAddresses(to, BeforeLineEnd(value));
    } else if (SameName(name, "cc")) {
      AddAddresses(cc, BeforeLineEnd(value));
    } else if (SameName(name, "bcc")) {
      AddAddresses(bcc, BeforeLineEnd(value));
    } else if (SameName(name, "subject")) {
      subject = value;
    } else if (SameName(name, "body")) {
      body = value;
    }
  }
  result.to = BString(to);
  result.subject = BString(LineText(subject));
  result.body = BString(BodyText(body));
  result.cc = BString(cc);
  result.bcc = BString(bcc);
  return result;
}
