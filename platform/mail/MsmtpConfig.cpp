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

// The argument of a command line: what follows the command name, trimmed.
std::string ArgumentOf(const std::string& line, size_t space) {
  return space == std::string::npos ? "" : KeyFile::Trim(line.substr(space));
}

// The sections of the file as its lines are read, and the one later values
// go to: the defaults, an account, or none (after a broken account line).
class Sections {
 public:
  Sections() = default;
  Sections(const Sections&) = delete;
  Sections& operator=(const Sections&) = delete;

  // Takes one trimmed line that is no comment. Only the command names
  // that are kept have their argument read.
  void Read(const std::string& line) {
    const size_t space = line.find_first_of(kSpaces);
    const std::string command = line.substr(0, space);
    if (command == "defaults") {
      fCurrent = &fDefaults;
    } else if (command == "account") {
      StartAccount(ArgumentOf(line, space));
    } else if (command == "from" || command == "host") {
      SetValue(command, ArgumentOf(line, space));
    }
  }

  // The default account: "default" when there is one, else the first;
  // null when there is no account.
  const Settings* DefaultAccount() const {
    auto chosen = fAccounts.find("default");
    if (chosen == fAccounts.end()) chosen = fAccounts.find(fFirstAccount);
    return chosen == fAccounts.end() ? nullptr : &chosen->second;
  }

 private:
  // An account begins with the defaults and the values of the accounts it
  // names; a line without a name starts a broken section.
  void StartAccount(const std::string& argument) {
    std::string name;
    std::vector<std::string> parents;
    SplitAccountLine(argument, &name, &parents);
    if (name.empty()) {
      fCurrent = nullptr;
      return;
    }
    Settings settings = fDefaults;
    for (const std::string& parent : parents)
      if (auto found = fAccounts.find(parent); found != fAccounts.end()) settings.Overlay(found->second);
    fCurrent = &(fAccounts[name] = settings);
    if (fFirstAccount.empty()) fFirstAccount = name;
  }

  void SetValue(const std::string& command, const std::string& argument) {
    std::string value;
    if (fCurrent == nullptr || !Unquote(argument, &value) || value.empty()) return;
    if (command == "from") {
      fCurrent->from = value;
      fCurrent->hasFrom = true;
    } else {
      fCurrent->host = value;
      fCurrent->hasHost = true;
    }
  }

  Settings fDefaults;
  std::map<std::string, Settings> fAccounts;
  std::string fFirstAccount;
  Settings* fCurrent = &fDefaults;
};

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
  Sections sections;
  for (size_t start = 0; start < content.size();) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    const std::string line = KeyFile::Trim(content.substr(start, end - start));
    start = end + 1;
    if (!line.empty() && line[0] != '#') sections.Read(line);
  }
  if (const Settings* account = sections.DefaultAccount()) {
    fFrom = account->from;
    fHost = account->host;
  }
}
