// SPDX-License-Identifier: MIT
#include "delivery/HeaderWriter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "delivery/Base64.h"
#include "delivery/Encodings.h"
#include "delivery/Mailbox.h"
#include "platform/textencoding/TextEncoding.h"

namespace {

constexpr size_t kFoldColumn = 78;      // RFC 5322 2.1.1
constexpr size_t kMaxLine = 998;        // RFC 5322 2.1.1
constexpr size_t kMaxEncodedWord = 75;  // RFC 2047 2
constexpr char kSubstitute = 0x1A;      // as TextConvert writes it
constexpr char kHex[] = "0123456789ABCDEF";

// The value with every CR and LF made a space, so it stays one field.
std::string OneLine(std::string_view value) {
  std::string line(value);
  std::replace(line.begin(), line.end(), '\r', ' ');
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

// True when text can stand in a header as it is: printable ASCII and
// blanks, with nothing a reader would decode as an encoded-word.
bool IsPlain(std::string_view text) {
  for (const char c : text)
    if ((c < 0x20 && c != '\t') || c >= 0x7F || c < 0) return false;
  return text.find("=?") == std::string_view::npos;
}

// "Name: value", with a line break put before a space wherever the line
// would pass the fold column and a break is possible (RFC 5322 3.2.2),
// after a comma where the line has one, so an address stays whole.
std::string Folded(const char* name, std::string_view value) {
  std::string field = name;
  field += ':';
  if (value.empty()) return field + "\r\n";
  field += ' ';
  size_t lineStart = 0, afterComma = std::string::npos;
  while (!value.empty()) {
    // The next piece: the blanks before a word, then the word.
    size_t end = value.find_first_not_of(" \t");
    end = end == std::string_view::npos ? value.size() : value.find_first_of(" \t", end);
    if (end == std::string_view::npos) end = value.size();
    const bool breakable = value.front() == ' ' || value.front() == '\t';
    while (breakable && field.size() - lineStart + end > kFoldColumn) {
      const bool atComma = afterComma != std::string::npos && afterComma > lineStart;
      const size_t at = atComma ? afterComma : field.size();
      field.insert(at, "\r\n");
      lineStart = at + 2;
      afterComma = std::string::npos;
      if (!atComma) break;
    }
    if (breakable && field.back() == ',') afterComma = field.size();
    field.append(value.substr(0, end));
    value.remove_prefix(end);
  }
  return field + "\r\n";
}

// Whether every line of a folded field (each ending in CR LF) stays
// within the 998 octets a line may hold.
bool LinesFit(std::string_view field) {
  for (size_t at = 0; at < field.size();) {
    const size_t end = field.find("\r\n", at);
    if (end == std::string_view::npos || end - at > kMaxLine) return false;
    at = end + 2;
  }
  return true;
}

// The length of the UTF-8 character at text (1 for a byte that starts
// none), at most available.
size_t CharacterLength(const unsigned char* text, size_t available) {
  const unsigned char lead = text[0];
  size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
  length = std::min(length, available);
  for (size_t k = 1; k < length; k++)
    if ((text[k] & 0xC0) != 0x80) return 1;
  return length;
}

// Bytes that the Q encoding writes as they are: in a display name only
// letters, digits and a few signs may stand (RFC 2047 5 (3)).
bool IsQLiteral(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '*' ||
         c == '+' || c == '-' || c == '/';
}

size_t QLength(std::string_view bytes) {
  size_t length = 0;
  for (const char c : bytes) length += IsQLiteral(uint8(c)) || c == ' ' ? 1 : 3;
  return length;
}

size_t BLength(std::string_view bytes) { return (bytes.size() + 2) / 3 * 4; }

// Q keeps mostly-Latin text readable; B is shorter for the rest.
bool PrefersQ(std::string_view bytes) {
  size_t escaped = 0;
  for (const char c : bytes) escaped += !IsQLiteral(uint8(c)) && c != ' ';
  return escaped * 2 <= bytes.size();
}

std::string QText(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const uint8 byte = uint8(c);
    if (c == ' ') text += '_';
    else if (IsQLiteral(byte)) text += c;
    else text += {'=', kHex[byte >> 4], kHex[byte & 15]};
  }
  return text;
}

// The bytes of each character of utf8 in the set of row encoding, one
// entry per character, so that no encoded-word splits a character
// (RFC 2047 5 (3)).
std::vector<std::string> CharactersIn(std::string_view utf8, int32 encoding) {
  std::vector<std::string> characters;
  const auto* text = reinterpret_cast<const unsigned char*>(utf8.data());
  for (size_t at = 0; at < utf8.size();) {
    const size_t length = CharacterLength(text + at, utf8.size() - at);
    if (encoding == kNoConversionIndex) {
      characters.emplace_back(utf8.substr(at, length));
    } else {
      char converted[8];
      int32 sourceLength = int32(length), convertedLength = sizeof converted, state = 0;
      convert_from_utf8(EncodingTab[encoding], utf8.data() + at, &sourceLength, converted, &convertedLength,
                        &state, kSubstitute);
      characters.emplace_back(converted, size_t(convertedLength));
    }
    at += length;
  }
  return characters;
}

}  // namespace

HeaderWriter::HeaderWriter(int32 encoding)
    : fEncoding(encoding >= 0 && encoding < kEncodingCount ? encoding : kNoConversionIndex) {}

void HeaderWriter::AddField(const char* name, std::string_view value) {
  fBlock += Folded(name, OneLine(value));
}

void HeaderWriter::AddText(const char* name, std::string_view utf8) {
  const std::string line = OneLine(utf8);
  // A word too long for any line cannot be folded; encoded-words can.
  size_t longestWord = 0;
  for (size_t at = 0; at < line.size();) {
    const size_t end = std::min(line.find_first_of(" \t", at), line.size());
    longestWord = std::max(longestWord, end - at);
    at = end + 1;
  }
  const size_t nameLength = strlen(name) + 2;
  if (IsPlain(line) && longestWord + nameLength <= kMaxLine) {
    std::string field = Folded(name, line);
    if (LinesFit(field)) {
      fBlock += field;
      return;
    }
  }
  fBlock += Folded(name, EncodedWords(line, kFoldColumn - nameLength));
}

void HeaderWriter::AddAddresses(const char* name, std::string_view utf8, bool several) {
  const std::string line = OneLine(utf8);
  const std::vector<Mailbox> mailboxes = several ? Mailbox::List(line) : std::vector<Mailbox>{Mailbox(line)};
  std::string field = Folded(name, AddressList(name, mailboxes, false));
  if (!LinesFit(field)) field = Folded(name, AddressList(name, mailboxes, true));
  fBlock += field;
}

std::string HeaderWriter::AddressList(const char* name, const std::vector<Mailbox>& mailboxes,
                                      bool fitLines) const {
  std::string value;
  for (const Mailbox& mailbox : mailboxes) {
    const size_t room = value.empty() ? kFoldColumn - strlen(name) - 2 : kMaxEncodedWord;
    if (!value.empty()) value += ", ";
    const std::string typed = mailbox.HeaderText();
    // Alone on its lines, with the comma that may follow it.
    const bool tooLong = fitLines && !LinesFit(Folded(name, typed + ","));
    if (!mailbox.Bracketed() || (IsPlain(mailbox.Name()) && !tooLong)) value += typed;
    else if (mailbox.Name().empty()) value += "<" + mailbox.Address() + ">";
    else value += EncodedWords(mailbox.Name(), room) + " <" + mailbox.Address() + ">";
  }
  return value;
}

// The text as encoded-words of at most 75 characters each, the first at
// most firstRoom (what is left of its line), separated by spaces, which
// readers drop between encoded-words (RFC 2047 2 and 6.2).
std::string HeaderWriter::EncodedWords(std::string_view utf8, size_t firstRoom) const {
  const std::vector<std::string> characters = CharactersIn(utf8, fEncoding);
  std::string all;
  for (const std::string& c : characters) all += c;
  const bool q = PrefersQ(all);
  const std::string prefix = std::string("=?") + EncodingMimeName[fEncoding] + (q ? "?Q?" : "?B?");
  const size_t overhead = prefix.size() + 2;
  std::string words, bytes;
  auto flush = [&] {
    if (bytes.empty()) return;
    if (!words.empty()) words += ' ';
    words += prefix + (q ? QText(bytes) : Base64(bytes)) + "?=";
    bytes.clear();
  };
  for (const std::string& c : characters) {
    const std::string longer = bytes + c;
    const size_t room = std::min(words.empty() ? firstRoom : kMaxEncodedWord, kMaxEncodedWord);
    if (!bytes.empty() && (q ? QLength(longer) : BLength(longer)) + overhead > room) flush();
    bytes += c;
  }
  flush();
  return words;
}
