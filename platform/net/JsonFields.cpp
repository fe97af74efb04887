// SPDX-License-Identifier: MIT
#include "platform/net/JsonFields.h"

#include <algorithm>
#include <cstdint>

namespace {

// Reads one JSON object in a single forward pass, without recursion. Reader is a cursor over text
// it does not own; its calls share one position, so the order in which the JsonFields constructor
// makes them is the grammar it accepts. Strings are decoded, bare words copied and nested values
// passed over. Members gather in a local map that becomes the object's own only after the closing
// brace and the end of the text were seen, so a failure on the way leaves no members and
// IsObject() false. Text and Find then only look names up.
class Reader {
 public:
  explicit Reader(std::string_view text) : fText(text) {}

  void SkipSpace() {
    while (fAt < fText.size() &&
           (fText[fAt] == ' ' || fText[fAt] == '\t' || fText[fAt] == '\n' || fText[fAt] == '\r'))
      fAt++;
  }
  bool Take(char c) {
    SkipSpace();
    if (fAt >= fText.size() || fText[fAt] != c) return false;
    fAt++;
    return true;
  }
  bool AtEnd() {
    SkipSpace();
    return fAt == fText.size();
  }
  char Peek() {
    SkipSpace();
    return fAt < fText.size() ? fText[fAt] : '\0';
  }

  // A string at the reader, its escapes undone, into the empty `*out`.
  bool String(std::string* out) {
    if (!Take('"')) return false;
    out->reserve(EncodedLength());  // never grows: no copy left behind
    while (fAt < fText.size()) {
      const char c = fText[fAt++];
      if (c == '"') return true;
      // JSON allows no raw control characters in a string. Without the cast, bytes of UTF-8 from
      // 0x80 up would be negative where char is signed, and be refused here.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out->push_back(c);
        continue;
      }
      // The byte after the backslash is consumed together with it, so an escaped quote does not
      // reach the test above that ends the string.
      if (fAt >= fText.size() || !Escape(fText[fAt++], out)) return false;
    }
    return false;
  }

  // A number, true, false or null, as written.
  bool Bare(std::string* out) {
    SkipSpace();
    const size_t start = fAt;
    while (fAt < fText.size() && BareChar(fText[fAt])) fAt++;
    const std::string_view word = fText.substr(start, fAt - start);
    if (word.empty()) return false;
    const bool number = word[0] == '-' || (word[0] >= '0' && word[0] <= '9');
    if (!number && word != "true" && word != "false" && word != "null") return false;
    out->assign(word);
    return true;
  }

  // Passes over an object or an array, strings inside included.
  bool SkipNested() {
    // A counter takes the place of recursion, so deeply nested input cannot exhaust the stack. The
    // constructor calls this with the reader on the opening bracket, which brings the depth to 1.
    int64_t depth = 0;
    bool inString = false;
    for (; fAt < fText.size(); fAt++) {
      const char c = fText[fAt];
      if (inString) {
        // Steps over the escaped byte as well: a quote after a backslash does not close the
        // string, and brackets inside strings are not counted.
        if (c == '\\') fAt++;
        else if (c == '"') inString = false;
        continue;
      }
      if (c == '"') inString = true;
      else if (c == '{' || c == '[') depth++;
      else if ((c == '}' || c == ']') && --depth == 0) {
        fAt++;
        return true;
      }
    }
    return false;
  }

 private:
  // How many bytes the string that starts at the reader takes up to its
  // closing quote (or the end of the text): no decoded form is longer.
  size_t EncodedLength() const {
    // A backslash counts as two bytes, so an escaped quote is not taken for the closing one. A
    // trailing backslash can carry `at` one past the end, which the min cuts back.
    size_t at = fAt;
    while (at < fText.size() && fText[at] != '"') at += fText[at] == '\\' ? 2 : 1;
    return std::min(at, fText.size()) - fAt;
  }

  static bool BareChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-' || c == '+' || c == '.' || c == 'E';
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool Unit(uint32_t* unit) {
    if (fAt + 4 > fText.size()) return false;
    *unit = 0;
    for (int i = 0; i < 4; i++) {
      const int digit = Hex(fText[fAt++]);
      if (digit < 0) return false;
      *unit = *unit * 16 + uint32_t(digit);
    }
    return true;
  }

  // Writes one code point in one to four bytes: U+00E9 gives C3 A9, U+20AC gives E2 82 AC.
  // Surrogates must be paired or replaced before the call, as no check for them is made here.
  static void AppendUtf8(uint32_t code, std::string* out) {
    if (code < 0x80) {
      out->push_back(char(code));
    } else if (code < 0x800) {
      out->push_back(char(0xC0 | (code >> 6)));
      out->push_back(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out->push_back(char(0xE0 | (code >> 12)));
      out->push_back(char(0x80 | ((code >> 6) & 0x3F)));
      out->push_back(char(0x80 | (code & 0x3F)));
    } else {
      out->push_back(char(0xF0 | (code >> 18)));
      out->push_back(char(0x80 | ((code >> 12) & 0x3F)));
      out->push_back(char(0x80 | ((code >> 6) & 0x3F)));
      out->push_back(char(0x80 | (code & 0x3F)));
    }
  }

  // A \u escape; a lone surrogate becomes U+FFFD.
  bool UnicodeEscape(std::string* out) {
    uint32_t unit = 0;
    if (!Unit(&unit)) return false;
    // A high surrogate is half a character, so the next escape is read at once to look for the
    // other half.
    if (unit >= 0xD800 && unit < 0xDC00 && fText.substr(fAt, 2) == "\\u") {
      fAt += 2;
      uint32_t low = 0;
      if (!Unit(&low)) return false;
      if (low >= 0xDC00 && low < 0xE000) {
        AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
        return true;
      }
      AppendUtf8(0xFFFD, out);
      unit = low;
    }
    AppendUtf8(unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit, out);
    return true;
  }

  bool Escape(char c, std::string* out) {
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out->push_back(c);
        return true;
      case 'b':
        out->push_back('\b');
        return true;
      case 'f':
        out->push_back('\f');
        return true;
      case 'n':
        out->push_back('\n');
        return true;
      case 'r':
        out->push_back('\r');
        return true;
      case 't':
        out->push_back('\t');
        return true;
      case 'u':
        return UnicodeEscape(out);
      default:
        return false;
    }
  }

  std::string_view fText;
  size_t fAt = 0;
};

}  // namespace

JsonFields::JsonFields(std::string_view text) {
  Reader reader(text);
  if (!reader.Take('{')) return;
  std::map<std::string, SecretText> members;
  // Only the empty object may close here. After a comma the loop asks for a name again, so a
  // trailing comma as in {"a":1,} is refused.
  bool closed = reader.Take('}');
  while (!closed) {
    std::string name, value;
    bool read = reader.String(&name) && reader.Take(':');
    const char next = reader.Peek();
    bool kept = false;
    // A nested value is read but not kept, which leaves its name out of the map while the pass
    // goes on behind it.
    if (read && (next == '{' || next == '[')) read = reader.SkipNested();
    else if (read) read = kept = next == '"' ? reader.String(&value) : reader.Bare(&value);
    // A name that comes again overwrites the value stored before, so {"a":1,"a":2} gives "2".
    if (kept) members[name].SetTo(value.data(), value.size());
    // Done before the return below, since a string that failed halfway may already hold part of a
    // token.
    wipe_text(&value);
    if (!read) return;
    closed = reader.Take('}');
    if (!closed && !reader.Take(',')) return;
  }
  if (!reader.AtEnd()) return;
  fMembers = std::move(members);
  fObject = true;
}

// The result is an ordinary string: a caller that asks for a token this way holds a copy to wipe.
// Find gives the SecretText itself.
std::string JsonFields::Text(const std::string& name) const {
  const SecretText* found = Find(name);
  return found ? found->Text() : std::string();
}

const SecretText* JsonFields::Find(const std::string& name) const {
  auto found = fMembers.find(name);
  return found == fMembers.end() ? nullptr : &found->second;
}
