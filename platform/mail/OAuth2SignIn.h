// SPDX-License-Identifier: MIT
// Velmo's own OAuth2 sign-in, for an msmtp account with "auth xoauth2" or
// "auth oauthbearer" and no token source of its own: it gives the access
// token that the login sends in place of a password.
//
// The access token and its expiry are kept in memory only, for this
// process; one that expires within a minute counts as expired. Then the
// refresh token kept in the keyring (Keyring.h, service kOAuth2Service,
// under the account's host and user) is exchanged for a new one at the
// token endpoint (RFC 6749, section 6); a refresh token the provider no
// longer takes ("invalid_grant") falls back to signing in again. A
// sign-in is the authorization-code flow with PKCE (RFC 7636, S256) in
// the user's browser, opened with xdg-open, back to a loopback listener
// on 127.0.0.1 (RFC 8252, LoopbackRedirect.h), its state checked; the
// code is exchanged at the token endpoint over HTTPS (HttpsForm.h), and
// a refresh token the provider gives is stored in the keyring. The
// provider's endpoints come from Velmo's own file (OAuth2Provider.h).
//
// Every wait is bounded: the browser's return by browserWait, each
// request to the token endpoint by tokenWait, and a quit request of the
// calling looper ends the browser's wait at once. No token, code or
// verifier is ever logged, shown or written anywhere but the refresh
// token to the keyring.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/mail/MsmtpAccount.h"
#include "platform/net/FormEncoding.h"
#include "platform/support/SecretText.h"
#include "platform/support/SupportDefs.h"

struct OAuth2Provider;

class OAuth2SignIn {
 public:
  using Milliseconds = std::chrono::milliseconds;
  static constexpr Milliseconds kBrowserWait = std::chrono::minutes(5);
  static constexpr Milliseconds kTokenWait = std::chrono::seconds(30);

  struct Options {
    // The program that opens the sign-in page; the page's URL is its one
    // argument after these. Looked up in PATH.
    std::vector<std::string> opener{"xdg-open"};
    Milliseconds browserWait = kBrowserWait;
    Milliseconds tokenWait = kTokenWait;
    // The provider file; "" for the user's (OAuth2Provider::FilePath).
    std::string providerFile;
  };

  // With the default options.
  OAuth2SignIn();
  explicit OAuth2SignIn(Options options) : fOptions(std::move(options)) {}

  // Stores in `*token` an access token for `user` at `host` (the
  // account's), signing in when it must. B_OK with a token; otherwise
  // `*failure` says why in words, without any token: B_NAME_NOT_FOUND or
  // B_BAD_VALUE when the provider file does not set the host up,
  // B_NOT_ALLOWED when the user refused the consent (or the provider
  // refused the sign-in), B_TIMED_OUT when the browser did not come back
  // in time or the token endpoint did not answer, B_INTERRUPTED on a
  // quit request, B_ERROR for any other failure. Blocks the calling
  // thread for as long as the sign-in takes.
  status_t AccessToken(const std::string& host, const std::string& user, SecretText* token,
                       std::string* failure) const;

  // Forgets every access token held in memory (tests start afresh).
  static void ForgetAccessTokens();

 private:
  struct Grant;
  status_t Refresh(const OAuth2Provider& provider, const std::string& host, const std::string& user,
                   Grant* grant, std::string* failure) const;
  status_t SignIn(const OAuth2Provider& provider, const std::string& host, const std::string& user,
                  Grant* grant, std::string* failure) const;
  // POSTs `fields` to the token endpoint and reads its grant.
  status_t Exchange(const OAuth2Provider& provider, const std::string& host, FormEncoding::Fields fields,
                    Grant* grant, std::string* failure) const;

  Options fOptions;
};
