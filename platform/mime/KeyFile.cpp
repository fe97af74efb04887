// SPDX-License-Identifier: MIT
#include "platform/mime/KeyFile.h"

namespace {

// The character that "\c" stands for, or 0 when c is not an escape of the
// format (the pair is then kept). `inList` adds "\;".
char Escaped(char c, bool inList) {
  switch (c) {
    case 's':
      return ' ';
    case 'n':
      return '\n';
    case 't':
      return '\t';
    case 'r':
      return '\r';
    case '\\':
      return '\\';
    case ';':
      return inList ? ';' : 0;
    default:
      return 0;
  }
}

}  // namespace

// Reads line by line, carrying the name of the latest group header into Parse so that every line
// records its group. A final '\n' adds no extra empty line, while a last line without one is still
// read.
KeyFile::KeyFile(const std::string& content) {
  std::string group;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    fLines.push_back(Parse(content.substr(start, end - start), group));
    if (fLines.back().isGroup) group = fLines.back().group;
    start = end + 1;
  }
}

// Classifies one line. The untrimmed text is stored first, so each early return leaves a line that
// Text writes back unchanged but that lookups skip.
KeyFile::Line KeyFile::Parse(const std::string& text, const std::string& currentGroup) {
  Line line{text, currentGroup, "", "", false, false};
  std::string trimmed = Trim(text);
  if (trimmed.empty() || trimmed[0] == '#') return line;
  if (trimmed.front() == '[' && trimmed.back() == ']') {
    line.isGroup = true;
    line.group = trimmed.substr(1, trimmed.size() - 2);
    return line;
  }
  // Only the first '=' separates, so "Exec=env A=1 prog" has the key "Exec" and the value "env A=1
  // prog".
  size_t equals = trimmed.find('=');
  if (equals == std::string::npos || currentGroup.empty()) return line;
  line.key = Trim(trimmed.substr(0, equals));
  line.value = Trim(trimmed.substr(equals + 1));
  // A line such as "=x" has an empty key and so does not become an entry.
  line.isEntry = !line.key.empty();
  return line;
}

// Scans the whole file, so a group that appears twice is searched as one, in file order. The value
// still has its escapes; Unescape or SplitList undoes them.
bool KeyFile::Find(const std::string& group, const std::string& key, std::string* value) const {
  for (const Line& line : fLines) {
    if (line.isEntry && line.group == group && line.key == key) {
      *value = line.value;
      return true;
    }
  }
  return false;
}

std::vector<std::string> KeyFile::FindList(const std::string& group, const std::string& key) const {
  std::string value;
  return Find(group, key, &value) ? SplitList(value) : std::vector<std::string>();
}

// The value is written as given, with no escaping, so the caller supplies it already in the file's
// form. Rewritten lines go through Parse again to keep text, key and value in step.
void KeyFile::SetEntry(const std::string& group, const std::string& key, const std::string& value) {
  bool replaced = false;
  for (auto it = fLines.begin(); it != fLines.end();) {
    if (!(it->isEntry && it->group == group && it->key == key)) {
      ++it;
    } else if (replaced) {
      // erase returns the line after the removed one, so the iterator must not be advanced as
      // well.
      it = fLines.erase(it);
    } else {
      *it = Parse(key + "=" + value, group);
      replaced = true;
      ++it;
    }
  }
  if (replaced) return;
  long end = EndOfGroup(group);
  if (end < 0) {
    // A new group is set off by one blank line, unless the file is empty or already ends in a
    // blank one.
    if (!fLines.empty() && !Trim(fLines.back().text).empty())
      fLines.push_back(Parse("", fLines.back().group));
    fLines.push_back(Parse("[" + group + "]", ""));
    end = long(fLines.size());
  }
  // The index is one past the group's last non-blank line, so the entry lands before the blank
  // lines that separate it from the next group.
  fLines.insert(fLines.begin() + end, Parse(key + "=" + value, group));
}

bool KeyFile::RemoveEntry(const std::string& group, const std::string& key) {
  size_t before = fLines.size();
  std::erase_if(fLines,
                [&](const Line& line) { return line.isEntry && line.group == group && line.key == key; });
  return fLines.size() != before;
}

// For "[A]", "k=v", "", "[B]" and group A, the header sets end to 1, the entry to 2, the blank
// line leaves it, and "[B]" returns 2.
long KeyFile::EndOfGroup(const std::string& group) const {
  long end = -1;
  for (size_t i = 0; i < fLines.size(); i++) {
    const Line& line = fLines[i];
    if (line.isGroup) {
      if (end >= 0) return end;
      if (line.group == group) end = long(i) + 1;
    } else if (end >= 0 && !Trim(line.text).empty()) {
      end = long(i) + 1;
    }
  }
  return end;
}

std::string KeyFile::Text() const {
  std::string text;
  for (const Line& line : fLines) text += line.text + "\n";
  return text;
}

// An escaped separator stays in its item: "a\;b;c;" gives "a;b" and "c", the last ';' adding
// nothing.
std::vector<std::string> KeyFile::SplitList(const std::string& value) {
  std::vector<std::string> items;
  std::string item;
  for (size_t i = 0; i < value.size(); i++) {
    char c = value[i];
    // An unknown pair, or a backslash at the very end, falls through and the backslash is kept as
    // an ordinary character.
    if (c == '\\' && i + 1 < value.size() && Escaped(value[i + 1], true)) {
      item += Escaped(value[++i], true);
    } else if (c == ';') {
      if (!item.empty()) items.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

std::string KeyFile::Trim(const std::string& text) {
  constexpr const char* kSpaces = " \t\r";
  size_t first = text.find_first_not_of(kSpaces);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
}

// One pass from left to right, stepping over both characters of a pair, so a character it produced
// is not read again: two backslashes and an "n" become one backslash and an "n", not a newline.
std::string KeyFile::Unescape(const std::string& value) {
  std::string text;
  for (size_t i = 0; i < value.size(); i++) {
    if (value[i] == '\\' && i + 1 < value.size() && Escaped(value[i + 1], false))
      text += Escaped(value[++i], false);
    else text += value[i];
  }
  return text;
}
