// SPDX-License-Identifier: MIT
#include "compose/VCardReader.h"

#include <optional>
#include <string>
#include <vector>

#include "compose/PeopleList.h"
#include "platform/support/TrimBlanks.h"

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  for (size_t i = 0; i + part.size() <= text.size(); i++)
    if (EqualsIgnoringCase(text.substr(i, part.size()), part)) return true;
  return false;
}

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// The logical lines of a file: unfolded (RFC 6350 section 3.2), and with
// the soft line breaks of a quoted-printable value (a 2.1 card's) joined,
// so that its continuation is never read as a property.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : fRest(bytes) {
    if (fRest.starts_with("\xEF\xBB\xBF")) fRest.remove_prefix(3);
  }

  // The next logical line into *line; false at the end of the file.
  // Linear in the line's length however many pieces it comes in.
  bool Next(std::string* line) {
    if (fRest.empty()) return false;
    const std::string_view first = PhysicalLine();
    const bool quotedPrintable = IsQuotedPrintable(first);
    line->assign(first);
    for (;;) {
      if (!fRest.empty() && (fRest[0] == ' ' || fRest[0] == '\t')) {
        line->append(PhysicalLine().substr(1));
      } else if (!fRest.empty() && quotedPrintable && line->ends_with('=')) {
        line->pop_back();
        line->append(PhysicalLine());
      } else {
        return true;
      }
    }
  }

 private:
  // The next line without its CRLF or LF, taken off the rest.
  std::string_view PhysicalLine() {
    const size_t end = fRest.find('\n');
    std::string_view line = fRest.substr(0, end);
    fRest.remove_prefix(end == std::string_view::npos ? fRest.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
  }

  // Whether a line's parameters, before its value's ":", name the encoding.
  static bool IsQuotedPrintable(std::string_view line) {
    const size_t colon = line.find(':');
    return colon != std::string_view::npos && ContainsIgnoringCase(line.substr(0, colon), "QUOTED-PRINTABLE");
  }

  std::string_view fRest;
};

// One content line: [group "."] name *(";" param) ":" value.
struct Property {
  std::string name;         // upper case, without its group
  std::string_view params;  // from the first ";" up to the value's ":", or empty
  std::string_view value;   // as written, still escaped
};

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Splits `line`; false when it is no content line (no name, no colon).
bool ParseLine(std::string_view line, Property* property) {
  size_t nameEnd = 0;
  while (nameEnd < line.size() && IsNameCharacter(line[nameEnd])) nameEnd++;
  const std::string_view fullName = line.substr(0, nameEnd);
  const std::string_view name = fullName.substr(fullName.rfind('.') + 1);  // npos + 1 is 0
  if (name.empty() || nameEnd == line.size() || (line[nameEnd] != ';' && line[nameEnd] != ':')) return false;
  bool quoted = false;
  size_t colon = nameEnd;
  for (; colon < line.size() && (quoted || line[colon] != ':'); colon++)
    if (line[colon] == '"') quoted = !quoted;
  if (colon == line.size()) return false;
  property->name.clear();
  for (char c : name) property->name += Upper(c);
  property->params = line.substr(nameEnd, colon - nameEnd);
  property->value = line.substr(colon + 1);
  return true;
}

// Whether the value is text as 3.0 and 4.0 write it: in UTF-8, with no
// transfer encoding (ENCODING=b or a 2.1 quoted-printable value is not).
bool IsPlainText(std::string_view params) {
  while (!params.empty()) {
    params.remove_prefix(1);  // the ";"
    bool quoted = false;
    size_t end = 0;
    for (; end < params.size() && (quoted || params[end] != ';'); end++)
      if (params[end] == '"') quoted = !quoted;
    const std::string_view param = params.substr(0, end);
    params.remove_prefix(end);
    const size_t equals = param.find('=');
    const std::string_view name = param.substr(0, equals);
    if (EqualsIgnoringCase(name, "ENCODING") || EqualsIgnoringCase(name, "QUOTED-PRINTABLE") ||
        EqualsIgnoringCase(name, "BASE64"))
      return false;
    if (EqualsIgnoringCase(name, "CHARSET") && equals != std::string_view::npos) {
      std::string_view charset = param.substr(equals + 1);
      if (charset.size() >= 2 && charset.front() == '"' && charset.back() == '"')
        charset = charset.substr(1, charset.size() - 2);
      if (!EqualsIgnoringCase(charset, "UTF-8")) return false;
    }
  }
  return true;
}

// The text of an escaped value (RFC 6350 section 3.4), up to its first
// unescaped `separator` when one is given; `*rest` gets what follows it.
std::string Unescaped(std::string_view value, char separator = '\0', std::string_view* rest = nullptr) {
  std::string text;
  size_t i = 0;
  for (; i < value.size(); i++) {
    if (separator && value[i] == separator) break;
    if (value[i] == '\\' && i + 1 < value.size()) {
      i++;
      text += value[i] == 'n' || value[i] == 'N' ? '\n' : value[i];
    } else {
      text += value[i];
    }
  }
  if (rest) *rest = i < value.size() ? value.substr(i + 1) : std::string_view();
  return text;
}

// A label on one line: control characters become blanks, the ends are
// trimmed, and the text is cut between characters at kMaxValueBytes.
std::string Label(std::string text) {
  for (char& c : text)
    if (IsControl(c)) c = ' ';
  std::string label(trim_blanks(text));
  if (label.size() > VCardReader::kMaxValueBytes) {
    size_t cut = VCardReader::kMaxValueBytes;
    while (cut > 0 && (static_cast<unsigned char>(label[cut]) & 0xC0) == 0x80) cut--;
    label.resize(cut);
  }
  return label;
}

// The first nickname of a NICKNAME value, a comma-separated list.
std::string FirstNickname(std::string_view value) {
  while (!value.empty()) {
    std::string nickname = Label(Unescaped(value, ',', &value));
    if (!nickname.empty()) return nickname;
  }
  return {};
}

bool IsUsableAddress(std::string_view address) {
  if (address.empty() || address.size() > VCardReader::kMaxValueBytes) return false;
  for (char c : address)
    if (IsControl(c)) return false;
  return true;
}

// One card as it is read. Its label is known only at its end, so its
// usable addresses are kept until then, but no more of them, nor more of
// their bytes, than `items` still has room for; the rest are counted.
struct Card {
  std::string version;
  std::string nickname;
  std::string formattedName;
  std::vector<std::string> addresses;
  size_t addressBytes = 0;
  size_t leftOut = 0;
  bool broken = false;

  void Take(const Property& property, const PeopleList& items) {
    if (property.name == "VERSION") version = trim_blanks(property.value);
    if (!IsPlainText(property.params)) return;
    if (property.name == "FN" && formattedName.empty()) formattedName = Label(Unescaped(property.value));
    if (property.name == "NICKNAME" && nickname.empty()) nickname = FirstNickname(property.value);
    if (property.name == "EMAIL") Keep(trim_blanks(Unescaped(property.value)), items);
  }

  void Keep(std::string_view address, const PeopleList& items) {
    if (!IsUsableAddress(address)) return;
    if (addresses.size() >= items.RoomForPeople() || address.size() > items.RoomForText() - addressBytes) {
      leftOut++;
      return;
    }
    addressBytes += address.size();
    addresses.emplace_back(address);
  }

  void AddItems(PeopleList* items) const {
    if (broken || (version != "3.0" && version != "4.0")) return;
    const std::string& name = !nickname.empty() ? nickname : formattedName;
    // One address goes by the name alone; several each name their own, so
    // that the menu tells them apart.
    const bool several = addresses.size() > 1;
    for (const std::string& address : addresses) {
      const std::string label = name.empty() ? address : several ? Label(name + " <" + address + ">") : name;
      items->Add(Person{BString(label), BString(address)});
    }
    items->LeaveOut(leftOut);
  }
};

bool IsCardBoundary(const Property& property, const char* name) {
  return property.name == name && EqualsIgnoringCase(trim_blanks(property.value), "VCARD");
}

}  // namespace

void VCardReader::Read(std::string_view bytes, PeopleList* items) {
  LineReader lines(bytes);
  std::optional<Card> card;  // the card being read, if any
  std::string line;
  Property property;
  while (lines.Next(&line)) {
    if (line.empty()) continue;
    const bool isProperty = ParseLine(line, &property);
    if (isProperty && IsCardBoundary(property, "BEGIN")) {
      card.emplace();  // a card still open without its END is dropped
    } else if (!card) {
      continue;
    } else if (!isProperty) {
      card->broken = true;
    } else if (IsCardBoundary(property, "END")) {
      card->AddItems(items);
      card.reset();
    } else {
      card->Take(property, *items);
    }
  }
}
