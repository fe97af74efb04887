// SPDX-License-Identifier: MIT
#include "platform/net/PkceCode.h"

#include <dlfcn.h>
#include <openssl/evp.h>
#include <sys/random.h>

#include "platform/support/BindFunction.h"
#include "platform/support/Translation.h"

namespace {

// libcrypto is loaded at the first sign-in, as libssl is at the first
// handshake (TlsChannel.cpp): most starts never need it.
struct Crypto {
  decltype(&::EVP_Digest) digest = nullptr;
  decltype(&::EVP_sha256) sha256 = nullptr;
};

const Crypto* LoadCrypto() {
  // The initializer runs once, even when several threads make the first call together, and its
  // result stays: after a failed load, every later call gets nullptr without another try.
  static const Crypto* const api = []() -> const Crypto* {
    static Crypto functions;
    void* image = dlopen("libcrypto.so.3", RTLD_LAZY | RTLD_LOCAL);
    const bool bound = image != nullptr && bind_function(image, "EVP_Digest", &functions.digest) &&
                       bind_function(image, "EVP_sha256", &functions.sha256);
    return bound ? &functions : nullptr;
  }();
  return api;
}

// Fills `size` bytes at `buffer` from the system's generator; false when
// it gives fewer.
bool FillRandom(unsigned char* buffer, size_t size) {
  size_t filled = 0;
  while (filled < size) {
    // getrandom may give fewer bytes than asked, so each pass asks for the rest, behind what is
    // already filled.
    const ssize_t got = getrandom(buffer + filled, size - filled, 0);
    if (got <= 0) return false;
    filled += size_t(got);
  }
  return true;
}

}  // namespace

std::string PkceCode::Base64Url(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  uint32 bits = 0;
  int count = 0;
  for (const char c : bytes) {
    // Older bits fall off the top of `bits` harmlessly: at most 5 wait from the byte before, so no
    // more than 13 are in use.
    bits = (bits << 8) | static_cast<unsigned char>(c);
    count += 8;
    while (count >= 6) {
      count -= 6;
      out.push_back(kAlphabet[(bits >> count) & 0x3F]);
    }
  }
  // The 2 or 4 bits left over become the high bits of a last character, zeros below: the single
  // byte 0xFF gives index 63, then 3 << 4 = 48, so "_w".
  if (count > 0) out.push_back(kAlphabet[(bits << (6 - count)) & 0x3F]);
  return out;
}

std::string PkceCode::RandomText(size_t bytes) {
  std::string random(bytes, '\0');
  if (!FillRandom(reinterpret_cast<unsigned char*>(random.data()), bytes)) return "";
  std::string text = Base64Url(random);
  // The text encodes these same bytes, so the raw copy is as secret as the result.
  wipe_text(&random);
  return text;
}

std::string PkceCode::Challenge(std::string_view verifier) {
  const Crypto* crypto = LoadCrypto();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (crypto == nullptr ||
      crypto->digest(verifier.data(), verifier.size(), digest, &size, crypto->sha256(), nullptr) != 1)
    return "";
  // The raw digest bytes are encoded, not their hex form: 32 bytes give 43 characters.
  return Base64Url(std::string_view(reinterpret_cast<const char*>(digest), size));
}

status_t PkceCode::Make(PkceCode* code, std::string* failure) {
  std::string verifier = RandomText(32);
  // An empty challenge marks either failure, of the random bytes or of the digest, and is all that
  // the check below needs.
  code->fChallenge = verifier.empty() ? "" : Challenge(verifier);
  code->fVerifier.SetTo(verifier.data(), verifier.size());
  // Wiped only after SetTo has read from it.
  wipe_text(&verifier);
  if (!code->fChallenge.empty()) return B_OK;
  *failure = T("The sign-in needs OpenSSL 3 (libcrypto.so.3) and the system's random numbers");
  return B_ERROR;
}
