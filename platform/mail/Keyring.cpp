// SPDX-License-Identifier: MIT
#include "platform/mail/Keyring.h"

#include <dlfcn.h>
#include <libsecret/secret.h>

#include <cstring>

#include "platform/support/BindFunction.h"
#include "platform/support/Translation.h"

namespace {

// The Secret Service library is loaded at the first keyring call, not at
// start: with it come GIO, GObject and five more libraries that a start
// without a keyring call never uses.
struct SecretLibrary {
  decltype(&secret_password_lookup_sync) lookup = nullptr;
  decltype(&secret_password_store_sync) store = nullptr;
  decltype(&secret_password_free) release = nullptr;
  decltype(&g_error_free) releaseError = nullptr;
};

// The library's functions, loaded once and kept; nullptr when it cannot be
// loaded, which is the same as having no keyring.
const SecretLibrary* Secret() {
  static const SecretLibrary* const library = []() -> const SecretLibrary* {
    static SecretLibrary functions;
    void* image = dlopen("libsecret-1.so.0", RTLD_LAZY | RTLD_LOCAL);
    const bool bound = image != nullptr &&
                       bind_function(image, "secret_password_lookup_sync", &functions.lookup) &&
                       bind_function(image, "secret_password_store_sync", &functions.store) &&
                       bind_function(image, "secret_password_free", &functions.release) &&
                       bind_function(image, "g_error_free", &functions.releaseError);
    return bound ? &functions : nullptr;
  }();
  return library;
}

// The attributes secret-tool gives; DONT_MATCH_NAME finds items that it
// stored without this schema's name.
const SecretSchema* MailSchema() {
  static const SecretSchema schema = {"org.freedesktop.Secret.Generic",
                                      SECRET_SCHEMA_DONT_MATCH_NAME,
                                      {
                                          {"host", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      },
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

// The label secret-tool users know msmtp's passwords by.
const char* Label(const char* service) {
  return strcmp(service, Keyring::kSmtpService) == 0 ? "msmtp" : "Velmo OAuth2 refresh token";
}

}  // namespace

namespace Keyring {

status_t Lookup(const std::string& host, const std::string& user, SecretText* password, const char* service) {
  password->Clear();
  const SecretLibrary* secret = Secret();
  if (secret == nullptr) return B_NAME_NOT_FOUND;
  GError* error = nullptr;
  gchar* found = secret->lookup(MailSchema(), nullptr, &error, "host", host.c_str(), "service", service,
                                "user", user.c_str(), nullptr);
  if (error != nullptr) secret->releaseError(error);
  if (found == nullptr) return B_NAME_NOT_FOUND;
  password->SetTo(found, strlen(found));
  secret->release(found);  // wipes it
  return B_OK;
}

status_t Store(const std::string& host, const std::string& user, const SecretText& password,
               std::string* failure, const char* service) {
  failure->clear();
  const SecretLibrary* secret = Secret();
  if (secret == nullptr) {
    *failure = T("the Secret Service library (libsecret) cannot be loaded");
    return B_ERROR;
  }
  GError* error = nullptr;
  const gboolean stored =
      secret->store(MailSchema(), SECRET_COLLECTION_DEFAULT, Label(service), password.Text().c_str(), nullptr,
                    &error, "host", host.c_str(), "service", service, "user", user.c_str(), nullptr);
  if (error != nullptr) {
    *failure = error->message != nullptr ? error->message : "";
    secret->releaseError(error);
  }
  if (stored) return B_OK;
  if (failure->empty()) *failure = T("the keyring did not keep it");
  return B_ERROR;
}

}  // namespace Keyring
