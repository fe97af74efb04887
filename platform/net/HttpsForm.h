// SPDX-License-Identifier: MIT
// One HTTPS POST of a form (FormEncoding.h) and its reply, through
// libcurl, loaded at the first call: an OAuth 2.0 token request. Only
// https:// is spoken, redirects are not followed, the server's
// certificate is checked against the system's trust store (or the given
// file) and its name, and the whole exchange is bounded by one timeout.
// The form and the reply may hold tokens: both are SecretText, and curl
// is asked for no log.
#pragma once

#include <chrono>
#include <string>

#include "platform/net/FormEncoding.h"
#include "platform/support/SecretText.h"
#include "platform/support/SupportDefs.h"

class HttpsForm {
 public:
  using Milliseconds = std::chrono::milliseconds;
  // The most of a reply that is read: a token reply is a few KiB.
  static constexpr size_t kMaxReply = 256 * 1024;

  struct Reply {
    long status = 0;  // the HTTP status code
    SecretText body;
  };

  // POSTs `fields` to `url` and stores the server's reply, whatever its
  // status, in `*reply`. `trustFile` is a PEM file of the certificates
  // to trust instead of the system's ("" for the system's). B_OK when a
  // reply of at most kMaxReply bytes came; otherwise B_TIMED_OUT or
  // B_ERROR, with `*failure` saying what went wrong in curl's words (a URL
  // that is not https://, no connection, a certificate refused, libcurl
  // missing).
  static status_t Post(const std::string& url, const FormEncoding::Fields& fields,
                       const std::string& trustFile, Milliseconds timeout, Reply* reply,
                       std::string* failure);
};
