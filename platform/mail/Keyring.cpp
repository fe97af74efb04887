// SPDX-License-Identifier: MIT
#include "platform/mail/Keyring.h"

#include <libsecret/secret.h>

#include <cstring>

namespace {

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

constexpr char kService[] = "smtp";
constexpr char kLabel[] = "msmtp";

}  // namespace

namespace Keyring {

status_t Lookup(const std::string& host, const std::string& user, SecretText* password) {
  password->Clear();
  GError* error = nullptr;
  gchar* found = secret_password_lookup_sync(MailSchema(), nullptr, &error, "host", host.c_str(), "service",
                                             kService, "user", user.c_str(), nullptr);
  if (error != nullptr) g_error_free(error);
  if (found == nullptr) return B_NAME_NOT_FOUND;
  password->SetTo(found, strlen(found));
  secret_password_free(found);  // wipes it
  return B_OK;
}

status_t Store(const std::string& host, const std::string& user, const SecretText& password) {
  GError* error = nullptr;
  const gboolean stored = secret_password_store_sync(
      MailSchema(), SECRET_COLLECTION_DEFAULT, kLabel, password.Text().c_str(), nullptr, &error, "host",
      host.c_str(), "service", kService, "user", user.c_str(), nullptr);
  if (error != nullptr) g_error_free(error);
  return stored ? B_OK : B_ERROR;
}

}  // namespace Keyring
