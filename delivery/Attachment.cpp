// SPDX-License-Identifier: MIT
#include "delivery/Attachment.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "delivery/Base64.h"
#include "delivery/Mailbox.h"
#include "platform/storage/BFile.h"

namespace {

constexpr size_t kLineBytes = 57;                 // 76 base64 characters
constexpr size_t kReadBytes = kLineBytes * 1024;  // whole lines per read
constexpr size_t kWordBytes = 42;                 // 56 characters: its line stays within 78 columns
constexpr size_t kSectionBytes = 60;              // of a filename* section: its line stays within 78 columns
constexpr char kHex[] = "0123456789ABCDEF";
constexpr char kDefaultType[] = "application/octet-stream";

// RFC 2045 5.1: any printable ASCII but space and tspecials.
bool IsToken(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c <= ' ' || c >= 127 || strchr("()<>@,;:\\\"/[]?=", c)) return false;
  return true;
}

bool IsMimeType(const std::string& type) {
  const size_t slash = type.find('/');
  return slash != std::string::npos && IsToken(std::string_view(type).substr(0, slash)) &&
         IsToken(std::string_view(type).substr(slash + 1));
}

bool IsPlainName(std::string_view name) {
  for (const char c : name)
    if (c < ' ' || c >= 127) return false;
  return !name.empty();
}

// RFC 2231 4: an attribute character as it is, every other byte as "%"
// and two hexadecimal digits.
void PutPercentEncoded(char c, std::string* encoded) {
  const unsigned char byte = static_cast<unsigned char>(c);
  if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
      strchr("!#$&+-.^_`|~", c) != nullptr) {
    *encoded += c;
    return;
  }
  *encoded += '%';
  *encoded += kHex[byte >> 4];
  *encoded += kHex[byte & 15];
}

// The length of the UTF-8 character at `at` (a stray byte counts alone).
size_t CharacterLength(std::string_view utf8, size_t at) {
  size_t end = at + 1;
  while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) end++;
  return end - at;
}

// The parameter filename* of RFC 2231 4: "UTF-8''" and the name, in
// numbered sections (3) on lines of their own where one line of 78
// columns cannot hold it. A section ends only between characters, as
// readers decode each on its own.
std::string ExtendedFileName(std::string_view utf8) {
  std::vector<std::string> sections(1, "UTF-8''");
  for (size_t at = 0; at < utf8.size();) {
    const size_t length = CharacterLength(utf8, at);
    std::string encoded;
    for (size_t k = 0; k < length; k++) PutPercentEncoded(utf8[at + k], &encoded);
    if (sections.back().size() + encoded.size() > kSectionBytes) sections.emplace_back();
    sections.back() += encoded;
    at += length;
  }
  if (sections.size() == 1) return "filename*=" + sections.front();
  std::string parameter;
  for (size_t number = 0; number < sections.size(); number++) {
    if (number > 0) parameter += ";\r\n ";
    parameter += "filename*" + std::to_string(number) + "*=" + sections[number];
  }
  return parameter;
}

// RFC 2047 B encoded-words, each of whole UTF-8 characters and on a
// line of its own.
std::string EncodedWords(std::string_view utf8) {
  std::string words;
  for (size_t at = 0; at < utf8.size();) {
    size_t end = std::min(utf8.size(), at + kWordBytes);
    while (end < utf8.size() && end > at + 1 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) end--;
    if (!words.empty()) words += "\r\n ";
    words += "=?UTF-8?B?" + Base64(utf8.substr(at, end - at)) + "?=";
    at = end;
  }
  return words;
}

std::string InWords(const std::string& name, status_t status) {
  return name + ": " + strerror_status(status);
}

}  // namespace

Attachment::Attachment(std::string path, std::string type)
    : fPath(std::move(path)), fType(IsMimeType(type) ? std::move(type) : kDefaultType) {}

std::string Attachment::Name() const {
  const size_t slash = fPath.rfind('/');
  return slash == std::string::npos ? fPath : fPath.substr(slash + 1);
}

std::string Attachment::Problem() const {
  const BFile file(fPath.c_str(), B_READ_ONLY);
  return file.InitCheck() == B_OK ? "" : InWords(Name(), file.InitCheck());
}

std::string Attachment::PartHeader() const {
  const std::string name = Name();
  const bool plain = IsPlainName(name);
  const std::string typeName = plain ? Mailbox::Quoted(name) : "\"" + EncodedWords(name) + "\"";
  const std::string fileName = plain ? "filename=" + Mailbox::Quoted(name) : ExtendedFileName(name);
  return "Content-Type: " + fType + ";\r\n name=" + typeName +
         "\r\n"
         "Content-Disposition: attachment;\r\n " +
         fileName +
         "\r\n"
         "Content-Transfer-Encoding: base64\r\n"
         "\r\n";
}

uint64 Attachment::PartOctets() const {
  const BFile file(fPath.c_str(), B_READ_ONLY);
  off_t size = 0;
  if (file.GetSize(&size) != B_OK) return 0;
  const uint64 bytes = uint64(size);
  return PartHeader().size() + (bytes + 2) / 3 * 4 + (bytes + kLineBytes - 1) / kLineBytes * 2;
}

status_t Attachment::WritePart(const Maildir::Sink& put, std::string* failure) const {
  BFile file(fPath.c_str(), B_READ_ONLY);
  if (file.InitCheck() != B_OK) {
    *failure = InWords(Name(), file.InitCheck());
    return file.InitCheck();
  }
  if (const status_t status = put(PartHeader()); status != B_OK) return status;
  std::string buffer(kReadBytes, '\0'), lines;
  lines.reserve(kReadBytes / kLineBytes * 78);
  for (;;) {
    const ssize_t got = file.ReadFull(buffer.data(), buffer.size());
    if (got < 0) {
      *failure = InWords(Name(), status_t(got));
      return status_t(got);
    }
    const std::string encoded = Base64(std::string_view(buffer).substr(0, size_t(got)));
    lines.clear();
    for (size_t at = 0; at < encoded.size(); at += 76) lines.append(encoded, at, 76).append("\r\n");
    if (const status_t status = put(lines); status != B_OK) return status;
    if (size_t(got) < buffer.size()) return B_OK;
  }
}
