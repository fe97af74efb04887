// SPDX-License-Identifier: MIT
#include "platform/mail/NetrcFile.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "platform/mail/SecretFile.h"
#include "platform/storage/PathMapping.h"

namespace {

constexpr size_t kMaxFileBytes = 1024 * 1024;

// One entry as the file gives it; `host` is empty for "default".
struct Entry {
  std::string host;
  std::string login;
  SecretText password;
  bool hasPassword = false;
};

// Splits the text into entries. "macdef NAME" and its body, which ends
// at an empty line, are skipped.
std::vector<Entry> Entries(std::string_view content) {
  std::vector<Entry> entries;
  size_t position = 0;
  // Returns the next token and moves `position` past it. A token is never empty, so "" can only
  // mean the end of the text, and that ends the loop below.
  auto next = [&]() {
    const size_t start = content.find_first_not_of(" \t\r\n", position);
    if (start == std::string_view::npos) {
      position = content.size();
      return std::string();
    }
    // npos is the largest size_t, so min turns it into the text's size for a token that nothing
    // follows.
    const size_t end = std::min(content.find_first_of(" \t\r\n", start), content.size());
    position = end;
    return std::string(content.substr(start, end - start));
  };
  for (std::string token = next(); !token.empty(); token = next()) {
    if (token == "machine" || token == "default") {
      entries.emplace_back();
      if (token == "machine") entries.back().host = next();
    } else if (token == "macdef") {
      next();
      // In "macdef init\ncd /\n\nmachine a" the search starts at 11, just after the name, and
      // finds 16; next() then skips both line ends and gives "machine". With no empty line, the
      // rest of the text belongs to the macro.
      const size_t blank = content.find("\n\n", position);
      position = blank == std::string_view::npos ? content.size() : blank;
    } else if (!entries.empty() && (token == "login" || token == "password" || token == "account")) {
      std::string value = next();
      if (token == "login") entries.back().login = value;
      if (token == "password") entries.back().password.SetTo(value.data(), value.size());
      if (token == "password") entries.back().hasPassword = true;
      wipe_text(&value);
    }
    // A password that stands before the first entry arrives here as a token of its own, so tokens
    // are wiped as values are.
    wipe_text(&token);
  }
  return entries;
}

}  // namespace

namespace NetrcFile {

status_t LookupIn(std::string_view content, const std::string& host, const std::string& user,
                  SecretText* password) {
  password->Clear();
  const std::vector<Entry> entries = Entries(content);
  // A machine's entry wins over "default", wherever that stands.
  for (bool wantDefault : {false, true}) {
    for (const Entry& entry : entries) {
      const bool hostMatches =
          wantDefault ? entry.host.empty()
                      : (!entry.host.empty() && strcasecmp(entry.host.c_str(), host.c_str()) == 0);
      // The login must match exactly, case included, and an entry without one matches only an
      // empty user. Among equals the first in the file wins.
      if (hostMatches && entry.login == user && entry.hasPassword) {
        *password = entry.password;
        return B_OK;
      }
    }
  }
  return B_NAME_NOT_FOUND;
}

status_t Lookup(const std::string& host, const std::string& user, SecretText* password,
                std::string* refusal) {
  refusal->clear();
  password->Clear();
  const SecretFile file(user_home_folder() + "/.netrc", kMaxFileBytes);
  if (file.OpenToOthers()) {
    const std::vector<Entry> entries = Entries(file.Text());
    // One password in any entry is enough to refuse the file, whatever host was asked for. A file
    // without passwords goes on to LookupIn, which then finds none.
    if (std::any_of(entries.begin(), entries.end(), [](const Entry& entry) { return entry.hasPassword; })) {
      *refusal = file.Refusal();
      return B_NOT_ALLOWED;
    }
  }
  return LookupIn(file.Text(), host, user, password);
}

}  // namespace NetrcFile
