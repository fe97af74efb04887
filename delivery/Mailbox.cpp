// SPDX-License-Identifier: MIT
#include "delivery/Mailbox.h"

#include "platform/support/TrimBlanks.h"

namespace {

// The position of the first `wanted` in text that is outside a quoted
// string (and, when brackets count, outside "<...>"), or npos.
size_t FindOutside(std::string_view text, char wanted, bool bracketsCount) {
  bool quoted = false;
  int depth = 0;
  for (size_t i = 0; i < text.size(); i++) {
    const char c = text[i];
    if (quoted && c == '\\') {
      i++;
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == wanted && depth == 0) return i;
    if (bracketsCount && c == '<') depth++;
    if (bracketsCount && c == '>' && depth > 0) depth--;
  }
  return std::string_view::npos;
}

// A display name that is one quoted string, without its quotes and the
// backslashes of its quoted pairs (RFC 5322 3.2.4); any other as it is.
std::string Unquoted(std::string_view name) {
  if (name.size() < 2 || name.front() != '"' || name.back() != '"') return std::string(name);
  std::string plain;
  for (size_t i = 1; i + 1 < name.size(); i++) {
    if (name[i] == '\\' && i + 2 < name.size()) i++;
    plain += name[i];
  }
  return plain;
}

// Whether name holds, outside its quoted strings, a sign that a display
// name may not hold bare (RFC 5322 3.2.3: the specials but the dot, which
// obsolete names hold, and the quote and parentheses that make quoted
// strings and comments).
bool NeedsQuotes(std::string_view name) {
  for (const char c : std::string_view("@:,;<>[]\\"))
    if (FindOutside(name, c, false) != std::string_view::npos) return true;
  return false;
}

}  // namespace

Mailbox::Mailbox(std::string_view text) : fText(trim_blanks(text)) {
  const size_t open = FindOutside(fText, '<', false);
  if (open != std::string::npos) ReadBracketed(open);
  else fAddress = fText;
  Judge();
}

void Mailbox::ReadBracketed(size_t open) {
  fBracketed = true;
  fOpen = open;
  fName = Unquoted(trim_blanks(std::string_view(fText).substr(0, open)));
  const size_t close = fText.find('>', open);
  if (close == std::string::npos) {
    fShape = kMalformed;
    return;
  }
  fAddress = fText.substr(open + 1, close - open - 1);
  if (fText.find_first_of("<>", close + 1) != std::string::npos) fShape = kMalformed;
}

// A CR or LF would end the SMTP command early, and a bracket inside the
// brackets would end the path early (RFC 5321 4.1.2): both are refused
// before any byte is sent. A line end anywhere in the mailbox is refused,
// since what follows it was never meant as the same address. An address
// that no header line could hold is refused too: it cannot be folded.
void Mailbox::Judge() {
  const bool malformed = fShape == kMalformed || fAddress.find_first_of("<>") != std::string::npos ||
                         fText.find_first_of("\r\n") != std::string::npos || fAddress.size() > kMaxAddress;
  fShape = malformed ? kMalformed : fAddress.empty() ? kNoAddress : kAddress;
  if (fShape != kAddress) fAddress.clear();
}

std::string Mailbox::HeaderText() const {
  if (!fBracketed || !NeedsQuotes(std::string_view(fText).substr(0, fOpen))) return fText;
  return Quoted(fName) + " " + fText.substr(fOpen);
}

std::vector<Mailbox> Mailbox::List(std::string_view field) {
  std::vector<Mailbox> mailboxes;
  for (;;) {
    const size_t comma = FindOutside(field, ',', true);
    const std::string_view element = field.substr(0, comma);
    if (!trim_blanks(element).empty()) mailboxes.emplace_back(element);
    if (comma == std::string_view::npos) return mailboxes;
    field.remove_prefix(comma + 1);
  }
}

std::string Mailbox::Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}
