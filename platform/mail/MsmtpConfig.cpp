// SPDX-License-Identifier: MIT
#include "platform/mail/MsmtpConfig.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <set>

#include "platform/mail/SecretFile.h"
#include "platform/mime/KeyFile.h"
#include "platform/storage/PathMapping.h"

namespace {

// The values one section (the defaults or an account) sets, by command;
// a later section overlays an earlier one command by command. Any value
// may be a password: each is wiped when it is replaced or dropped, in a
// copy of a section too.
using Section = std::map<std::string, SecretText>;

const std::set<std::string> kKeptCommands = {
    "from",           "host", "port", "tls",      "tls_starttls", "tls_certcheck", "tls_fingerprint",
    "tls_trust_file", "auth", "user", "password", "passwordeval", "domain",
};
// msmtp's commands that change how it reaches or talks to the server and
// that this program does not do, with the argument that asks for nothing
// different (msmtp's default), if any. A send through an account that
// sets one fails and names it. msmtp's other commands (logging, aliases,
// what it adds to a message it is given) have no bearing on a mail this
// program writes itself, and are ignored as unknown ones are.
const std::map<std::string, std::string> kUnsupportedCommands = {
    {"dsn_notify", "off"},
    {"dsn_return", "off"},
    {"ntlmdomain", ""},
    {"protocol", "smtp"},
    {"proxy_host", ""},
    {"proxy_port", ""},
    {"socket", ""},
    {"source_ip", ""},
    {"tls_cert_file", ""},
    {"tls_crl_file", ""},
    {"tls_host_override", ""},
    {"tls_key_file", ""},
    {"tls_min_dh_prime_bits", ""},
    {"tls_priorities", ""},
};
// Commands whose empty argument is kept, to undo what the defaults or an
// inherited account set: an empty tls_trust_file is the system's store.
const std::set<std::string> kResettableCommands = {"tls_trust_file", "tls_fingerprint", "domain"};
// Commands whose argument may be empty: msmtp reads "tls" alone as "tls on".
const std::set<std::string> kSwitchCommands = {"tls", "tls_starttls", "tls_certcheck", "auth"};

constexpr const char* kSpaces = " \t\r";

// An argument as msmtp reads it into the empty `*value`: in double quotes
// with "\"" and "\\" undone, or as it stands. False for an unclosed quote.
// The value never grows past its first allocation, so no copy of a
// password is left behind in freed memory.
bool Unquote(const std::string& argument, std::string* value) {
  value->reserve(argument.size());
  if (argument.empty() || argument[0] != '"') {
    value->append(argument);
    return true;
  }
  for (size_t i = 1; i < argument.size(); i++) {
    char c = argument[i];
    if (c == '\\' && i + 1 < argument.size()) {
      value->push_back(argument[++i]);
    } else if (c == '"') {
      return i + 1 == argument.size();
    } else {
      value->push_back(c);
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

void Overlay(Section* section, const Section& other) {
  for (const auto& [command, value] : other) (*section)[command] = value;
}

// msmtp's on/off argument, where none means on; unset or unreadable
// keeps `fallback`.
bool Switch(const Section& section, const char* command, bool fallback) {
  auto found = section.find(command);
  if (found == section.end()) return fallback;
  const std::string& value = found->second.Text();
  if (value.empty() || value == "on") return true;
  if (value == "off") return false;
  return fallback;
}

std::string Value(const Section& section, const char* command) {
  auto found = section.find(command);
  return found == section.end() ? std::string() : found->second.Text();
}

uint16 PortValue(const Section& section) {
  const std::string text = Value(section, "port");
  char* end = nullptr;
  const long port = strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && port > 0 && port <= 65535 ? uint16(port) : 0;
}

void ReadAuth(const Section& section, MsmtpAccount* account) {
  auto found = section.find("auth");
  if (found == section.end() || found->second.Text() == "off") return;
  const std::string& method = found->second.Text();
  account->authMethod = method;
  if (method.empty() || method == "on") account->auth = MsmtpAccount::Auth::kOn;
  else if (strcasecmp(method.c_str(), "plain") == 0) account->auth = MsmtpAccount::Auth::kPlain;
  else if (strcasecmp(method.c_str(), "login") == 0) account->auth = MsmtpAccount::Auth::kLogin;
  else if (strcasecmp(method.c_str(), "scram-sha-256") == 0) account->auth = MsmtpAccount::Auth::kScramSha256;
  else if (strcasecmp(method.c_str(), "scram-sha-1") == 0) account->auth = MsmtpAccount::Auth::kScramSha1;
  else if (strcasecmp(method.c_str(), "xoauth2") == 0) account->auth = MsmtpAccount::Auth::kXoauth2;
  else if (strcasecmp(method.c_str(), "oauthbearer") == 0) account->auth = MsmtpAccount::Auth::kOauthbearer;
  else account->auth = MsmtpAccount::Auth::kOther;
}

// The first command of kUnsupportedCommands that the section sets to
// something other than msmtp's default, or "".
std::string Unsupported(const Section& section) {
  for (const auto& [command, harmless] : kUnsupportedCommands) {
    const std::string value = Value(section, command.c_str());
    if (!value.empty() && value != harmless) return command;
  }
  return "";
}

MsmtpAccount AccountFrom(const std::string& name, const Section& section) {
  MsmtpAccount account;
  account.name = name;
  account.from = Value(section, "from");
  account.host = Value(section, "host");
  account.port = PortValue(section);
  account.tls = Switch(section, "tls", false);
  account.tlsStartTls = Switch(section, "tls_starttls", true);
  account.tlsCertCheck = Switch(section, "tls_certcheck", true);
  account.tlsTrustFile = Value(section, "tls_trust_file");
  if (account.tlsTrustFile == "system") account.tlsTrustFile.clear();  // msmtp's name for the system store
  account.tlsFingerprint = Value(section, "tls_fingerprint");
  account.domain = Value(section, "domain");
  account.unsupported = Unsupported(section);
  ReadAuth(section, &account);
  account.user = Value(section, "user");
  if (auto found = section.find("password"); found != section.end()) {
    account.hasPassword = true;
    account.password = found->second;
  }
  account.passwordEval = Value(section, "passwordeval");
  return account;
}

// What the lines read so far have made: every section by name ("" holds
// the defaults), the accounts' names in the order the file first names
// them, the section that later lines set values in (null after an
// account line without a name, whose lines are ignored), and whether a
// password line was seen, read or not.
struct Sections {
  std::map<std::string, Section> byName{{"", {}}};
  std::vector<std::string> order;
  Section* current = &byName[""];
  bool sawPassword = false;

  Sections() = default;
  Sections(const Sections&) = delete;  // current points into byName
  Sections& operator=(const Sections&) = delete;
};

// The line of content that begins at *start, trimmed; moves *start past it.
std::string NextLine(std::string_view content, size_t* start) {
  size_t end = content.find('\n', *start);
  if (end == std::string_view::npos) end = content.size();
  std::string line(content.substr(*start, end - *start));
  std::string trimmed = KeyFile::Trim(line);
  wipe_text(&line);
  *start = end + 1;
  return trimmed;
}

// "account NAME [: OTHER, ...]": the account starts with the defaults and
// the settings of each named account the file has already given.
void StartAccount(Sections* sections, const std::string& argument) {
  std::string name;
  std::vector<std::string> parents;
  SplitAccountLine(argument, &name, &parents);
  if (name.empty()) {
    sections->current = nullptr;
    return;
  }
  Section section = sections->byName[""];
  for (const std::string& parent : parents)
    if (auto found = sections->byName.find(parent); found != sections->byName.end() && !parent.empty())
      Overlay(&section, found->second);
  if (!sections->byName.count(name)) sections->order.push_back(name);
  sections->byName[name] = section;
  sections->current = &sections->byName[name];
}

// A command that sets a value: kept when it is one this platform uses or
// refuses, its argument reads, and it is not empty (but for an on/off
// switch and a setting that an empty argument undoes).
void SetValue(Section* section, const std::string& command, const std::string& argument) {
  if (section == nullptr || (!kKeptCommands.count(command) && !kUnsupportedCommands.count(command))) return;
  std::string value;
  if (Unquote(argument, &value) &&
      (!value.empty() || kSwitchCommands.count(command) || kResettableCommands.count(command) ||
       kUnsupportedCommands.count(command)))
    (*section)[command].SetTo(value.data(), value.size());
  wipe_text(&value);
}

// One trimmed line that is neither empty nor a comment; the caller wipes it.
void ReadCommand(Sections* sections, const std::string& line, MsmtpConfig::Passwords passwords) {
  const size_t space = line.find_first_of(kSpaces);
  const std::string command = line.substr(0, space);
  if (command == "password") sections->sawPassword = true;
  if (command == "password" && passwords == MsmtpConfig::Passwords::kSkip) return;
  std::string rest = space == std::string::npos ? "" : line.substr(space);
  std::string argument = KeyFile::Trim(rest);
  wipe_text(&rest);
  if (command == "defaults") sections->current = &sections->byName[""];
  else if (command == "account") StartAccount(sections, argument);
  else SetValue(sections->current, command, argument);
  wipe_text(&argument);
}

}  // namespace

MsmtpConfig::MsmtpConfig(Passwords passwords) {
  SecretFile file(FilePath(), kMaxFileBytes);
  Load(&file, passwords);
}

MsmtpConfig MsmtpConfig::FromText(std::string_view content, Passwords passwords) {
  MsmtpConfig config{Tag{}};
  config.Parse(content, passwords);
  return config;
}

MsmtpConfig MsmtpConfig::FromFile(SecretFile* file, Passwords passwords) {
  MsmtpConfig config{Tag{}};
  config.Load(file, passwords);
  return config;
}

// msmtp refuses a file with a password that its group or others may
// read; its other settings stay usable, as for a file read without
// passwords.
void MsmtpConfig::Load(SecretFile* file, Passwords passwords) {
  const bool exposed = passwords == Passwords::kRead && file->OpenToOthers();
  if (Parse(file->Text(), exposed ? Passwords::kSkip : passwords) && exposed) fRefusal = file->Refusal();
  file->Wipe();
}

std::string MsmtpConfig::FilePath() {
  std::string xdg = config_home_folder() + "/msmtp/config";
  struct stat info;
  if (stat(xdg.c_str(), &info) == 0) return xdg;
  return user_home_folder() + "/.msmtprc";
}

bool MsmtpConfig::Parse(std::string_view content, Passwords passwords) {
  Sections sections;
  for (size_t start = 0; start < content.size();) {
    std::string line = NextLine(content, &start);
    if (!line.empty() && line[0] != '#') ReadCommand(&sections, line, passwords);
    wipe_text(&line);
  }
  for (const std::string& name : sections.order)
    fAccounts.push_back(AccountFrom(name, sections.byName[name]));
  for (size_t i = 0; i < fAccounts.size(); i++)
    if (fAccounts[i].name == "default") fDefault = i;
  return sections.sawPassword;
}

const MsmtpAccount* MsmtpConfig::DefaultAccount() const {
  return fAccounts.empty() ? nullptr : &fAccounts[fDefault];
}

const std::string& MsmtpConfig::From() const {
  static const std::string kNone;
  return DefaultAccount() ? DefaultAccount()->from : kNone;
}

const std::string& MsmtpConfig::Host() const {
  static const std::string kNone;
  return DefaultAccount() ? DefaultAccount()->host : kNone;
}

uint16 MsmtpConfig::Port() const {
  return DefaultAccount() ? DefaultAccount()->EffectivePort() : MsmtpAccount().EffectivePort();
}

const MsmtpAccount* MsmtpConfig::Find(const std::string& host, uint16 port) const {
  const MsmtpAccount* first = nullptr;
  for (const MsmtpAccount& account : fAccounts) {
    if (strcasecmp(account.host.c_str(), host.c_str()) != 0) continue;
    if (account.EffectivePort() == port) return &account;
    if (first == nullptr) first = &account;
  }
  return first;
}
