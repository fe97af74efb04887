// SPDX-License-Identifier: MIT
#include "platform/mail/OAuth2SignIn.h"

#include <spawn.h>
#include <strings.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "platform/mail/Keyring.h"
#include "platform/mail/OAuth2Provider.h"
#include "platform/net/HttpsForm.h"
#include "platform/net/JsonFields.h"
#include "platform/net/LoopbackRedirect.h"
#include "platform/net/PkceCode.h"
#include "platform/support/CleanSpawn.h"
#include "platform/support/Translation.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A token that expires sooner than this is refreshed before it is used.
constexpr auto kExpiryMargin = std::chrono::minutes(1);

// The access tokens of this process, by host and user.
struct HeldToken {
  SecretText token;
  Clock::time_point expires;
};

std::mutex gHeldLock;
std::map<std::pair<std::string, std::string>, HeldToken>& Held() {
  static std::map<std::pair<std::string, std::string>, HeldToken> held;
  return held;
}

bool TakeHeld(const std::string& host, const std::string& user, SecretText* token) {
  std::lock_guard<std::mutex> lock(gHeldLock);
  auto found = Held().find({host, user});
  if (found == Held().end() || found->second.expires - kExpiryMargin <= Clock::now()) return false;
  *token = found->second.token;
  return true;
}

void Hold(const std::string& host, const std::string& user, const SecretText& token,
          Clock::time_point expires) {
  std::lock_guard<std::mutex> lock(gHeldLock);
  Held()[{host, user}] = {token, expires};
}

FormEncoding::Fields::value_type Field(const char* name, const std::string& value) {
  return {name, SecretText(value)};
}

// The provider's words for a refusal: "ERROR (DESCRIPTION)".
std::string ProviderWords(const JsonFields& reply, long status) {
  std::string words = reply.Text("error");
  const std::string description = reply.Text("error_description");
  if (words.empty()) words = Format(T("HTTP status %ld"), status);
  if (!description.empty()) words += " (" + description + ")";
  return words;
}

// The authorization request of RFC 6749, section 4.1.1, with PKCE.
std::string AuthorizeUrl(const OAuth2Provider& provider, const std::string& user, const std::string& redirect,
                         const std::string& state, const PkceCode& pkce) {
  FormEncoding::Fields fields = {Field("response_type", "code"),
                                 Field("client_id", provider.clientId),
                                 Field("redirect_uri", redirect),
                                 Field("scope", provider.scope),
                                 Field("state", state),
                                 Field("code_challenge", pkce.ChallengeText()),
                                 Field("code_challenge_method", "S256")};
  if (!user.empty()) fields.push_back(Field("login_hint", user));
  const char joint = provider.authorizeUrl.find('?') == std::string::npos ? '?' : '&';
  return provider.authorizeUrl + joint + FormEncoding::Encode(fields).Text();
}

// The lifetime a token reply gives ("expires_in", in seconds), at most a
// day; none or an unreadable one counts as none, so the token is used
// for this send only.
std::chrono::seconds ExpiresIn(const std::string& text) {
  constexpr long kDay = 24 * 60 * 60;
  const long seconds = std::strtol(text.c_str(), nullptr, 10);
  return std::chrono::seconds(std::clamp(seconds, 0L, kDay));
}

std::string Seconds(OAuth2SignIn::Milliseconds wait) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait).count();
  if (seconds % 60 == 0 && seconds >= 60)
    return Format(TN("%lld minute", "%lld minutes", static_cast<unsigned long>(seconds / 60)),
                  static_cast<long long>(seconds / 60));
  return Format(TN("%lld second", "%lld seconds", static_cast<unsigned long>(seconds)),
                static_cast<long long>(seconds));
}

// The program that opens the sign-in page: xdg-open, which may return at
// once or run the browser itself until the user closes it. An opener that
// fails (no browser to be found) ends the wait; one that still runs when
// the sign-in is over is reaped by a thread of its own, so that it never
// stays a zombie and is never killed.
class BrowserOpener {
 public:
  // Starts `opener` with `url` as its last argument; see Failure.
  BrowserOpener(const std::vector<std::string>& opener, const std::string& url) {
    std::vector<const char*> argv;
    for (const std::string& word : opener) argv.push_back(word.c_str());
    argv.push_back(url.c_str());
    argv.push_back(nullptr);
    CleanSpawn spawn;
    fName = opener.empty() ? "no opener" : opener[0];
    fError = opener.empty() ? ENOENT
                            : posix_spawnp(&fChild, argv[0], &spawn.actions, &spawn.attributes,
                                           const_cast<char**>(argv.data()), environ);
    // glibc 2.36's header declares pidfd_open without C linkage.
    if (fError == 0) fEnded = int(syscall(SYS_pidfd_open, fChild, 0));
  }
  ~BrowserOpener() {
    if (fEnded >= 0) close(fEnded);
    if (fError == 0 && !fReaped) std::thread([child = fChild] { waitpid(child, nullptr, 0); }).detach();
  }
  BrowserOpener(const BrowserOpener&) = delete;
  BrowserOpener& operator=(const BrowserOpener&) = delete;

  // Readable once the opener has ended; -1 when there is none to watch.
  int Ended() const { return fEnded; }
  // Why the browser could not be opened: "" while it may be (the opener
  // runs, or ended with status 0). Reaps an opener that has ended.
  std::string Failure() {
    if (fError != 0) return fName + ": " + strerror(fError);
    int status = 0;
    if (fReaped || waitpid(fChild, &status, WNOHANG) != fChild) return "";
    fReaped = true;
    close(fEnded);
    fEnded = -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    return fName + (WIFEXITED(status) ? " ended with status " + std::to_string(WEXITSTATUS(status))
                                      : " was ended by signal " + std::to_string(WTERMSIG(status)));
  }

 private:
  std::string fName;
  pid_t fChild = -1;
  int fError = 0;
  int fEnded = -1;
  bool fReaped = false;
};

}  // namespace

// What the token endpoint granted.
struct OAuth2SignIn::Grant {
  SecretText accessToken;
  SecretText refreshToken;  // empty when none was given
  Clock::time_point expires;
};

OAuth2SignIn::OAuth2SignIn() : OAuth2SignIn(Options()) {}

void OAuth2SignIn::ForgetAccessTokens() {
  std::lock_guard<std::mutex> lock(gHeldLock);
  Held().clear();
}

status_t OAuth2SignIn::AccessToken(const std::string& host, const std::string& user, SecretText* token,
                                   std::string* failure) const {
  token->Clear();
  OAuth2Provider provider;
  if (const status_t found = OAuth2Provider::Find(host, fOptions.providerFile, &provider, failure);
      found != B_OK)
    return found;
  if (TakeHeld(host, user, token)) return B_OK;
  Grant grant;
  status_t result = Refresh(provider, host, user, &grant, failure);
  if (result == B_NAME_NOT_FOUND) result = SignIn(provider, host, user, &grant, failure);
  if (result != B_OK) return result;
  if (!grant.refreshToken.IsEmpty()) {
    // Not kept: the next sign-in asks again, and this send goes on.
    std::string notKept;
    Keyring::Store(host, user, grant.refreshToken, &notKept, Keyring::kOAuth2Service);
  }
  Hold(host, user, grant.accessToken, grant.expires);
  *token = grant.accessToken;
  return B_OK;
}

// B_NAME_NOT_FOUND when there is no refresh token, or the provider no
// longer takes it: then a sign-in follows.
status_t OAuth2SignIn::Refresh(const OAuth2Provider& provider, const std::string& host,
                               const std::string& user, Grant* grant, std::string* failure) const {
  SecretText refreshToken;
  if (Keyring::Lookup(host, user, &refreshToken, Keyring::kOAuth2Service) != B_OK) return B_NAME_NOT_FOUND;
  FormEncoding::Fields fields = {Field("grant_type", "refresh_token"),
                                 {"refresh_token", refreshToken},
                                 Field("client_id", provider.clientId)};
  const status_t result = Exchange(provider, host, std::move(fields), grant, failure);
  return result == B_NOT_ALLOWED ? B_NAME_NOT_FOUND : result;
}

status_t OAuth2SignIn::SignIn(const OAuth2Provider& provider, const std::string& host,
                              const std::string& user, Grant* grant, std::string* failure) const {
  LoopbackRedirect redirect;
  PkceCode pkce;
  const std::string state = PkceCode::RandomText(16);
  if (redirect.InitCheck() != B_OK) {
    *failure = Format(T("The sign-in to %s cannot listen for the browser on 127.0.0.1"), host.c_str());
    return B_ERROR;
  }
  if (PkceCode::Make(&pkce, failure) != B_OK || state.empty()) return B_ERROR;
  BrowserOpener opener(fOptions.opener, AuthorizeUrl(provider, user, redirect.Uri(), state, pkce));
  FormEncoding::Fields answer;
  const Clock::time_point deadline = Clock::now() + fOptions.browserWait;
  status_t came = B_CONNECTION_CLOSED;
  std::string notOpened;
  while (came == B_CONNECTION_CLOSED && (notOpened = opener.Failure()).empty())
    came = redirect.Wait(state, deadline, &answer, opener.Ended());
  if (!notOpened.empty()) {
    *failure = Format(T("The browser could not be opened for the sign-in to %s (%s)"), host.c_str(),
                      notOpened.c_str());
    return B_ERROR;
  }
  if (came == B_TIMED_OUT) {
    *failure =
        Format(T("The sign-in to %s did not come back from the browser within %s. The mail was not sent."),
               host.c_str(), Seconds(fOptions.browserWait).c_str());
    return B_TIMED_OUT;
  }
  if (came == B_INTERRUPTED) {
    *failure = Format(T("The sign-in to %s was stopped"), host.c_str());
    return B_INTERRUPTED;
  }
  if (came != B_OK) {
    *failure = Format(T("The sign-in to %s lost its listener for the browser"), host.c_str());
    return B_ERROR;
  }
  const SecretText* code = FormEncoding::Find(answer, "code");
  if (const SecretText* error = FormEncoding::Find(answer, "error"); error != nullptr || code == nullptr) {
    const SecretText* description = FormEncoding::Find(answer, "error_description");
    // TRANSLATORS: the second value is ": " and the provider's error, or
    // nothing; the third " (" its description ")", or nothing.
    *failure = Format(T("The sign-in to %s was refused in the browser%s%s. The mail was not sent."),
                      host.c_str(), (error ? ": " + error->Text() : std::string()).c_str(),
                      (description ? " (" + description->Text() + ")" : std::string()).c_str());
    return B_NOT_ALLOWED;
  }
  FormEncoding::Fields fields = {Field("grant_type", "authorization_code"),
                                 {"code", *code},
                                 Field("redirect_uri", redirect.Uri()),
                                 Field("client_id", provider.clientId),
                                 {"code_verifier", pkce.Verifier()}};
  return Exchange(provider, host, std::move(fields), grant, failure);
}

// B_NOT_ALLOWED when the endpoint refused the grant with "invalid_grant"
// (an expired or revoked refresh token, a used code).
status_t OAuth2SignIn::Exchange(const OAuth2Provider& provider, const std::string& host,
                                FormEncoding::Fields fields, Grant* grant, std::string* failure) const {
  if (!provider.clientSecret.IsEmpty()) fields.emplace_back("client_secret", provider.clientSecret);
  HttpsForm::Reply reply;
  std::string why;
  const status_t posted =
      HttpsForm::Post(provider.tokenUrl, fields, provider.trustFile, fOptions.tokenWait, &reply, &why);
  if (posted != B_OK) {
    *failure = Format(T("The token endpoint of %s (%s) could not be reached: %s"), host.c_str(),
                      provider.tokenUrl.c_str(), why.c_str());
    return posted;
  }
  const JsonFields answer(reply.body.Text());
  const SecretText* accessToken = answer.Find("access_token");
  if (reply.status == 200 && accessToken != nullptr && !accessToken->IsEmpty()) {
    grant->accessToken = *accessToken;
    if (const SecretText* refreshToken = answer.Find("refresh_token")) grant->refreshToken = *refreshToken;
    grant->expires = Clock::now() + ExpiresIn(answer.Text("expires_in"));
    return B_OK;
  }
  *failure = Format(T("The token endpoint of %s refused the sign-in: %s"), host.c_str(),
                    ProviderWords(answer, reply.status).c_str());
  return answer.Text("error") == "invalid_grant" ? B_NOT_ALLOWED : B_ERROR;
}
