// SPDX-License-Identifier: MIT
// The freedesktop key file format (desktop entries, mimeapps.list,
// mimeinfo.cache): "[Group]" lines, "key=value" lines, comments and blank
// lines. Every line is kept as it was read, so an edit changes only the
// lines it touches and a file written back keeps its other contents.
//
// Parsing never fails: a line that is neither a group, an entry, a
// comment nor blank is kept and otherwise ignored, as are entries before
// the first group.
#pragma once

#include <string>
#include <vector>

class KeyFile {
 public:
  KeyFile() = default;
  // Parses `content`; lines end at '\n', and a '\r' before it is kept in
  // the line but not in its key or value.
  explicit KeyFile(const std::string& content);

  // The raw value of the first `key` in a group named `group`; false when
  // there is none (`*value` is then unchanged).
  bool Find(const std::string& group, const std::string& key, std::string* value) const;
  // The value of the first `key` in `group` read as a ';'-separated string
  // list (escapes undone, empty items dropped); empty when missing.
  std::vector<std::string> FindList(const std::string& group, const std::string& key) const;

  // Makes `key=value` the entry of `group`: the first such entry is
  // rewritten and later duplicates in same-named groups are removed; when
  // there is none, the entry goes at the end of the first such group, and
  // when there is no such group, a new group at the end of the file.
  void SetEntry(const std::string& group, const std::string& key, const std::string& value);
  // Removes every `key` entry of groups named `group`; true if any went.
  bool RemoveEntry(const std::string& group, const std::string& key);

  // The file's text: every line followed by '\n'.
  std::string Text() const;

  // The items of a string list value, with the format's escapes
  // ("\s", "\n", "\t", "\r", "\\", "\;") undone and empty items dropped.
  static std::vector<std::string> SplitList(const std::string& value);
  // `text` without the spaces, tabs and CRs at its ends.
  static std::string Trim(const std::string& text);
  // A string value with "\s", "\n", "\t", "\r" and "\\" undone; any other
  // backslash pair is kept as it is.
  static std::string Unescape(const std::string& value);

 private:
  struct Line {
    std::string text;
    std::string group;  // the group this line belongs to ("" before any)
    std::string key;    // set for entries only
    std::string value;
    bool isEntry = false;
    bool isGroup = false;
  };
  static Line Parse(const std::string& text, const std::string& currentGroup);
  // One past the last non-blank line of the first group named `group`;
  // -1 when there is no such group.
  long EndOfGroup(const std::string& group) const;

  std::vector<Line> fLines;
};
