#include "platform/mail/MsmtpConfig.h"

#include <sys/stat.h>

#include <map>
#include <vector>

#include "platform/mime/KeyFile.h"
#include "platform/storage/BoundedRead.h"
#include "platform/storage/PathMapping.h"

namespace {

// The values of one section (the defaults or an account) that are kept.
struct Settings {
  std::string from;
  std::string host;
  bool hasFrom = false;
  bool hasHost = false;

  void Overlay(const Settings& other) {
    if (other.hasFrom) from = other.from, hasFrom = true;
    if (other.hasHost) host = other.host, hasHost = true;
  }
};

constexpr const char* kSpaces = " \t\r";

// An argument as msmtp reads it: in double quotes with "\"" and "\\"
// undone, or as it stands. False for an unclosed quote.
bool Unquote(const std::string& argument, std::string* value) {
  if (argument.empty() || argument[0] != '"') {
    *value = argument;
    return true;
  }
  std::string text;
  for (size_t i = 1; i < argument.size(); i++) {
    char c = argument[i];
    if (c == '\\' && i + 1 < argument.size()) {
      text += argument[++i];
    } else if (c == '"') {
      *value = text;
      return i + 1 == argument.size();
    } else {
      text += c;
    }
  }
  return false;
}

// "NAME : A, B" into the name and the list it inherits from.
void SplitAccountLine(const std::string& argument, std::string* name, std::vector<std::string>* parents) {
  size_t colon = argument.find(':');
  *name = KeyFile::Trim(argument.substr(0, colon));
  if (colon == std::string::npos) return;
  std::string rest = argument.substr(colon + 1);
  size_t start = 0;
  while (start <= rest.size()) {
    size_t comma = rest.find(',', start);
    if (comma == std::string::npos) comma = rest.size();
    std::string parent = KeyFile::Trim(rest.substr(start, comma - start));
    if (!parent.empty()) parents->push_back(parent);
    start = comma + 1;
  }
}

}  // namespace

MsmtpConfig::MsmtpConfig() {
  std::string content;
  read_file_bounded(FilePath().c_str(), kMaxFileBytes, &content);
  Parse(content);
}

MsmtpConfig::MsmtpConfig(Tag, const std::string& content) { Parse(content); }

MsmtpConfig MsmtpConfig::FromText(const std::string& content) { return MsmtpConfig(Tag{}, content); }

std::string MsmtpConfig::FilePath() {
  std::string xdg = config_home_folder() + "/msmtp/config";
  struct stat info;
  if (stat(xdg.c_str(), &info) == 0) return xdg;
  return user_home_folder() + "/.msmtprc";
}

void MsmtpConfig::Parse(const std::string& content) {
  Settings defaults;
  std::map<std::string, Settings> accounts;
  std::string firstAccount;
  Settings* current = &defaults;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = KeyFile::Trim(content.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    size_t space = line.find_first_of(kSpaces);
    std::string command = line.substr(0, space);
    std::string argument = space == std::string::npos ? "" : KeyFile::Trim(line.substr(space));
    if (command == "defaults") {
      current = &defaults;
    } else if (command == "account") {
      std::string name;
      std::vector<std::string> parents;
      SplitAccountLine(argument, &name, &parents);
      if (name.empty()) {
        current = nullptr;  // a broken section: its lines are ignored
        continue;
      }
      Settings settings = defaults;
      for (const std::string& parent : parents)
        if (auto found = accounts.find(parent); found != accounts.end()) settings.Overlay(found->second);
      accounts[name] = settings;
      current = &accounts[name];
      if (firstAccount.empty()) firstAccount = name;
    } else if ((command == "from" || command == "host") && current != nullptr) {
      std::string value;
      if (!Unquote(argument, &value) || value.empty()) continue;
      if (command == "from") current->from = value, current->hasFrom = true;
      else current->host = value, current->hasHost = true;
    }
  }
  auto chosen = accounts.find("default");
  if (chosen == accounts.end()) chosen = accounts.find(firstAccount);
  if (chosen == accounts.end()) return;
  fFrom = chosen->second.from;
  fHost = chosen->second.host;
}
