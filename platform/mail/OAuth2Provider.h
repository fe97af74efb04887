// SPDX-License-Identifier: MIT
// What Velmo's own OAuth2 sign-in needs to know of a mail provider, from
// Velmo's file $XDG_CONFIG_HOME/velmo/oauth2.conf: a key file with one
// group per SMTP host (as the msmtp account names it), holding
//
//   authorize_url  the provider's authorization endpoint (https://)
//   token_url      its token endpoint (https://)
//   client_id      the id of a client registered with the provider
//   client_secret  optional; some providers give "desktop" clients one
//   scope          the scopes to ask for, separated by spaces
//   trust_file     optional; a PEM file of the certificates to trust for
//                  the token endpoint instead of the system's
//
// Velmo ships no client id of its own: the user (or the user's
// organisation) registers one.
#pragma once

#include <string>

#include "platform/support/SecretText.h"
#include "platform/support/SupportDefs.h"

struct OAuth2Provider {
  // The most of the file that is read.
  static constexpr size_t kMaxFileBytes = 256 * 1024;

  std::string authorizeUrl;
  std::string tokenUrl;
  std::string clientId;
  SecretText clientSecret;  // empty when the file gives none
  std::string scope;
  std::string trustFile;  // "" for the system's trust store

  // Reads the group of `host` from `path` ("" for the user's file,
  // FilePath()) into `*provider`. B_OK when the group gives both URLs,
  // both https://, and a client id; B_NAME_NOT_FOUND when the file or the
  // group is missing, B_BAD_VALUE when the group lacks a value or an URL
  // is not https://; then `*failure` says what to write where, in words.
  static status_t Find(const std::string& host, const std::string& path, OAuth2Provider* provider,
                       std::string* failure);
  // $XDG_CONFIG_HOME/velmo/oauth2.conf.
  static std::string FilePath();
};
