// SPDX-License-Identifier: MIT
#include "platform/net/Digest.h"

#include <dlfcn.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <climits>

#include "platform/support/BindFunction.h"

namespace {

// clang-format off
#define VELMO_CRYPTO_FUNCTIONS(F) \
  F(EVP_Digest) F(EVP_sha1) F(EVP_sha256) F(HMAC) F(PKCS5_PBKDF2_HMAC) F(RAND_bytes)
// clang-format on

struct Crypto {
// Each field takes its pointer type from OpenSSL's own declaration, so a name added to
// VELMO_CRYPTO_FUNCTIONS gets a typed field here and a bind in LoadCrypto with no further edit.
#define VELMO_CRYPTO_FIELD(name) decltype(&::name) name = nullptr;
  VELMO_CRYPTO_FUNCTIONS(VELMO_CRYPTO_FIELD)
#undef VELMO_CRYPTO_FIELD
};

// Loads libcrypto once and keeps it; nullptr when it cannot be loaded or
// lacks a function.
const Crypto* LoadCrypto() {
  // A failed load is remembered too: the static keeps nullptr and later calls do not try again. If
  // several threads arrive at once, one runs the initialiser and the others wait for it.
  static const Crypto* const api = []() -> const Crypto* {
    static Crypto functions;
    void* image = dlopen("libcrypto.so.3", RTLD_LAZY | RTLD_LOCAL);
    if (image == nullptr) return nullptr;
    bool bound = true;
// The && stops binding at the first function that is not found; `bound` then stays false, so a
// partly filled table is never handed out.
#define VELMO_CRYPTO_BIND(name) bound = bound && bind_function(image, #name, &functions.name);
    VELMO_CRYPTO_FUNCTIONS(VELMO_CRYPTO_BIND)
#undef VELMO_CRYPTO_BIND
    return bound ? &functions : nullptr;
  }();
  return api;
}

const EVP_MD* Method(const Crypto& api, Digest::Hash hash) {
  return hash == Digest::Hash::kSha1 ? api.EVP_sha1() : api.EVP_sha256();
}

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* Bytes(std::string* text) { return reinterpret_cast<unsigned char*>(text->data()); }

// Keeps `*out` only when `done`.
bool Done(bool done, std::string* out) {
  // The callers size `*out` before the library writes into it. Without the clear, a failed SHA-256
  // call would leave 32 filler bytes that pass for a digest.
  if (!done) out->clear();
  return done;
}

}  // namespace

namespace Digest {

size_t Length(Hash hash) { return hash == Hash::kSha1 ? 20 : 32; }

bool Of(Hash hash, std::string_view data, std::string* out) {
  const Crypto* api = LoadCrypto();
  out->assign(Length(hash), '\0');
  // The null check must come first in the chain, since Method calls through the table. No length
  // pointer is passed: Length has already sized `*out` to what the chosen hash writes.
  return Done(api != nullptr && api->EVP_Digest(data.data(), data.size(), Bytes(out), nullptr,
                                                Method(*api, hash), nullptr) == 1,
              out);
}

bool Hmac(Hash hash, std::string_view key, std::string_view data, std::string* out) {
  const Crypto* api = LoadCrypto();
  out->assign(Length(hash), '\0');
  // HMAC takes the key length as an int, so a longer key is refused before the cast could change
  // its length.
  return Done(api != nullptr && key.size() <= INT_MAX &&
                  api->HMAC(Method(*api, hash), key.data(), int(key.size()), Bytes(data), data.size(),
                            Bytes(out), nullptr) != nullptr,
              out);
}

bool Pbkdf2(Hash hash, std::string_view password, std::string_view salt, uint32 iterations,
            std::string* out) {
  const Crypto* api = LoadCrypto();
  out->assign(Length(hash), '\0');
  // The lengths and the iteration count all reach OpenSSL as int, hence the bounds before the
  // casts. The size of `*out` decides how many bytes are derived.
  return Done(
      api != nullptr && iterations >= 1 && iterations <= INT_MAX && password.size() <= INT_MAX &&
          salt.size() <= INT_MAX &&
          api->PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), Bytes(salt), int(salt.size()),
                                 int(iterations), Method(*api, hash), int(out->size()), Bytes(out)) == 1,
      out);
}

bool Random(size_t count, std::string* out) {
  const Crypto* api = LoadCrypto();
  out->assign(count, '\0');
  return Done(api != nullptr && count <= INT_MAX && api->RAND_bytes(Bytes(out), int(count)) == 1, out);
}

}  // namespace Digest
