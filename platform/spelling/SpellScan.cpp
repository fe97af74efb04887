// SPDX-License-Identifier: MIT
#include "platform/spelling/SpellScan.h"

#include <string>

#include "platform/spelling/SpellChecker.h"

namespace SpellScan {

namespace {

enum class Kind { kLetter, kDigit, kApostrophe, kOther };

constexpr char32_t kRightQuote = 0x2019;  // the typographic apostrophe

// The code point at `at` of `text` and its length in bytes; a byte that
// does not start a well-formed sequence is one byte of 0xFFFD.
char32_t Decode(std::string_view text, size_t at, size_t* length) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  const size_t size = lead < 0x80                   ? 1
                      : lead >= 0xF0 && lead < 0xF5 ? 4
                      : lead >= 0xE0                ? 3
                      : lead >= 0xC2                ? 2
                                                    : 0;
  *length = 1;
  if (size == 0 || at + size > text.size()) return 0xFFFD;
  char32_t point = size == 1 ? lead : lead & (0x7F >> size);
  for (size_t i = 1; i < size; i++) {
    const unsigned char next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0xFFFD;
    point = (point << 6) | (next & 0x3F);
  }
  *length = size;
  return point;
}

// Letters: ASCII's, and every code point past Latin-1's symbols but the
// general and CJK punctuation and the replacement character.
Kind KindOf(char32_t point) {
  if (point == '\'' || point == kRightQuote) return Kind::kApostrophe;
  if (point < 0x80) {
    if ((point | 0x20) >= 'a' && (point | 0x20) <= 'z') return Kind::kLetter;
    return point >= '0' && point <= '9' ? Kind::kDigit : Kind::kOther;
  }
  const bool symbol = point < 0xC0 || point == 0xD7 || point == 0xF7 || (point >= 0x2000 && point < 0x2070) ||
                      (point >= 0x3000 && point < 0x3040) || point == 0xFFFD;
  return symbol ? Kind::kOther : Kind::kLetter;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Whether a blank-separated piece of a line is an address or a URL.
bool IsAddressOrUrl(std::string_view piece) {
  return piece.find('@') != std::string_view::npos || piece.find("://") != std::string_view::npos ||
         piece.substr(0, 4) == "www.";
}

// Adds the words of `piece` (no blanks), from `base` in the line.
void AddWords(std::string_view piece, size_t base, std::vector<Span>* words) {
  size_t at = 0;
  while (at < piece.size()) {
    size_t length = 0;
    if (KindOf(Decode(piece, at, &length)) == Kind::kOther) {
      at += length;
      continue;
    }
    // A run of letters, digits and apostrophes; kept without the
    // apostrophes at its ends when it holds no digit.
    size_t start = at, end = at, firstLetter = std::string_view::npos, afterLastLetter = 0;
    bool digit = false;
    for (Kind kind; end < piece.size() && (kind = KindOf(Decode(piece, end, &length))) != Kind::kOther;
         end += length) {
      digit = digit || kind == Kind::kDigit;
      if (kind != Kind::kLetter) continue;
      if (firstLetter == std::string_view::npos) firstLetter = end;
      afterLastLetter = end + length;
    }
    if (!digit && firstLetter != std::string_view::npos)
      words->push_back({base + firstLetter, afterLastLetter - firstLetter});
    at = end > start ? end : start + 1;
  }
}

}  // namespace

bool IsSignatureSeparator(std::string_view line) { return line == "-- " || line == "--"; }

bool IsQuoted(std::string_view line) { return !line.empty() && line.front() == '>'; }

std::vector<Span> Words(std::string_view line) {
  std::vector<Span> words;
  if (IsQuoted(line)) return words;
  for (size_t at = 0; at < line.size();) {
    if (IsBlank(line[at])) {
      at++;
      continue;
    }
    size_t end = at;
    while (end < line.size() && !IsBlank(line[end])) end++;
    const std::string_view piece = line.substr(at, end - at);
    if (!IsAddressOrUrl(piece)) AddWords(piece, at, &words);
    at = end;
  }
  return words;
}

std::vector<Span> Misspelt(const SpellChecker& checker, std::string_view line) {
  std::vector<Span> misspelt;
  if (!checker.HasDictionary()) return misspelt;
  for (const Span& word : Words(line)) {
    if (checker.Check(std::string(line.substr(word.offset, word.length))) == SpellChecker::Verdict::kMisspelt)
      misspelt.push_back(word);
  }
  return misspelt;
}

}  // namespace SpellScan
