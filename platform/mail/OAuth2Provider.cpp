// SPDX-License-Identifier: MIT
#include "platform/mail/OAuth2Provider.h"

#include "platform/mail/SecretFile.h"
#include "platform/mime/KeyFile.h"
#include "platform/storage/PathMapping.h"

namespace {

// Whether the key was found is not reported: a missing one is left to show as an empty value,
// which the checks in Find rely on.
std::string Value(const KeyFile& file, const std::string& group, const char* key) {
  std::string value;
  file.Find(group, key, &value);
  return KeyFile::Trim(KeyFile::Unescape(value));
}

bool IsHttps(const std::string& url) { return url.rfind("https://", 0) == 0 && url.size() > 8; }

}  // namespace

std::string OAuth2Provider::FilePath() { return config_home_folder() + "/velmo/oauth2.conf"; }

status_t OAuth2Provider::Find(const std::string& host, const std::string& path, OAuth2Provider* provider,
                              std::string* failure) {
  const std::string file = path.empty() ? FilePath() : path;
  SecretFile secret(file, kMaxFileBytes);
  // The text may hold the client secret, so the file's buffer is wiped once copied, and the copy
  // once parsed. The copy must come before Wipe().
  std::string text(secret.Text());
  secret.Wipe();
  KeyFile keys(text);
  wipe_text(&text);
  std::string probe;
  const std::string where = "[" + host + "] in " + file;
  // Any one of these keys marks the host as set up. A group with only client_id gets past this and
  // fails below as B_BAD_VALUE, naming authorize_url; one with only a scope counts as not set up.
  if (!keys.Find(host, "authorize_url", &probe) && !keys.Find(host, "token_url", &probe) &&
      !keys.Find(host, "client_id", &probe)) {
    *failure = "Velmo's OAuth2 sign-in is not set up for " + host + ": give its provider's authorize_url, " +
               "token_url, client_id and scope under " + where + " (see the README, \"Velmo's own sign-in\")";
    return B_NAME_NOT_FOUND;
  }
  // Filled in before the checks, so after B_BAD_VALUE `*provider` holds whatever the group gave.
  provider->authorizeUrl = Value(keys, host, "authorize_url");
  provider->tokenUrl = Value(keys, host, "token_url");
  provider->clientId = Value(keys, host, "client_id");
  std::string clientSecret = Value(keys, host, "client_secret");
  provider->clientSecret.SetTo(clientSecret.data(), clientSecret.size());
  wipe_text(&clientSecret);
  provider->scope = Value(keys, host, "scope");
  provider->trustFile = Value(keys, host, "trust_file");
  // Names the first value that fails, in this order, so a group with several gaps reports them one
  // call at a time. An empty scope is accepted.
  const char* missing = !IsHttps(provider->authorizeUrl) ? "authorize_url"
                        : !IsHttps(provider->tokenUrl)   ? "token_url"
                        : provider->clientId.empty()     ? "client_id"
                                                         : nullptr;
  if (missing == nullptr) return B_OK;
  *failure = std::string("Velmo's OAuth2 sign-in for ") + host + " needs " + missing +
             (missing[0] == 'c' ? "" : " (an https:// address)") + " under " + where;
  return B_BAD_VALUE;
}
