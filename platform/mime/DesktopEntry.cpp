// SPDX-License-Identifier: MIT
#include "platform/mime/DesktopEntry.h"

#include "platform/mime/KeyFile.h"
#include "platform/storage/BoundedRead.h"

namespace {

// Reads a desktop entry and turns its Exec value into the arguments to launch. Parse takes the
// needed keys from the text and sets the status, and SplitExec divides the command line each time
// it is asked for. IsLaunchable combines both, so an entry whose command cannot be split, or
// splits into nothing, does not count as launchable.
constexpr const char* kGroup = "Desktop Entry";

// One argument of a command line being split, and whether it was quoted
// or held anything but field codes, which decide whether it stays.
struct Argument {
  std::string text;
  bool keep = false;
};

// Adds the character after '%' to `argument`: "%%" gives '%', a field
// code gives nothing.
void AddPercent(char code, Argument& argument) {
  if (code == '%') {
    argument.text += '%';
    argument.keep = true;
  }
}

bool IsQuotedEscape(char c) { return c == '"' || c == '`' || c == '$' || c == '\\'; }

}  // namespace

DesktopEntry::DesktopEntry(const std::string& path) {
  std::string content;
  fStatus = read_file_bounded(path.c_str(), kMaxFileBytes, &content);
  if (fStatus == B_OK) Parse(content);
}

DesktopEntry DesktopEntry::FromText(const std::string& content) {
  DesktopEntry entry;
  entry.Parse(content);
  return entry;
}

void DesktopEntry::Parse(const std::string& content) {
  KeyFile file(content);
  std::string type;
  // An entry without a type is bad data, while a missing Exec leaves the status good and shows
  // only as an empty command line.
  if (!file.Find(kGroup, "Type", &type)) {
    fStatus = B_BAD_DATA;
    return;
  }
  fType = KeyFile::Unescape(type);
  std::string exec, hidden;
  if (file.Find(kGroup, "Exec", &exec)) fExec = KeyFile::Unescape(exec);
  fHidden = file.Find(kGroup, "Hidden", &hidden) && hidden == "true";
  fStatus = B_OK;
}

bool DesktopEntry::IsLaunchable() const {
  return fStatus == B_OK && fType == "Application" && !fHidden && !CommandLine().empty();
}

std::vector<std::string> DesktopEntry::CommandLine() const { return SplitExec(fExec); }

std::vector<std::string> DesktopEntry::SplitExec(const std::string& rawValue) {
  std::vector<std::string> arguments;
  Argument current;
  bool quoted = false;
  auto finish = [&]() {
    // An argument made only of field codes vanishes: "velmo %u" gives just "velmo", while
    // "--to=%u" gives "--to=".
    if (current.keep) arguments.push_back(current.text);
    current = Argument();
  };
  for (size_t i = 0; i < rawValue.size(); i++) {
    char c = rawValue[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < rawValue.size() && IsQuotedEscape(rawValue[i + 1])) {
        // Skips the backslash and takes the next character literally, so an escaped quote does not
        // end the quoted part. Before other characters the backslash itself stays.
        current.text += rawValue[++i];
      } else {
        current.text += c;
      }
    } else if (c == '"') {
      quoted = true;
      // Quotes alone make an argument, so "" is passed on as an empty one.
      current.keep = true;
    } else if (c == ' ') {
      // A run of spaces adds no empty arguments, because nothing between them sets keep.
      finish();
    } else if (c == '%' && i + 1 < rawValue.size()) {
      AddPercent(rawValue[++i], current);
    } else {
      current.text += c;
      current.keep = true;
    }
  }
  // An unclosed quote voids the whole line instead of giving a guessed split.
  if (quoted) return {};
  finish();
  return arguments;
}
