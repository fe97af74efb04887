// SPDX-License-Identifier: MIT
#include "delivery/ScramClient.h"

#include <cstdlib>

#include "delivery/Base64.h"

namespace {

// Builds the client's side of a SCRAM exchange as plain strings and checks the server's replies.
// The constructor fixes the first message, Answer parses the challenge and lets Prove derive both
// the proof and the signature to expect, and Verify compares that signature with the one received.
// The first message is kept because the proof covers its text, so one object serves one login,
// called in that order.
constexpr size_t kNonceBytes = 24;
constexpr char kGs2Header[] = "n,,";  // no channel binding, no authorization identity

// The value of attribute `key` ("r", "s", ...) in a message of
// "k=value" parts joined by ",", when the part at `index` has that key.
bool Attribute(std::string_view message, size_t index, char key, std::string_view* value) {
  // Steps past `index` commas: in "r=ab,s=cd" index 1 leaves start at 5, the "s". Only the first
  // "=" separates key and value, so base64 padding stays in the value.
  size_t start = 0;
  for (size_t i = 0; i < index; i++) {
    start = message.find(',', start);
    if (start == std::string_view::npos) return false;
    start++;
  }
  const size_t end = std::min(message.find(',', start), message.size());
  const std::string_view part = message.substr(start, end - start);
  if (part.size() < 2 || part[0] != key || part[1] != '=') return false;
  *value = part.substr(2);
  return true;
}

// The bytes of a XOR b, of equal length.
std::string Xor(const std::string& a, const std::string& b) {
  std::string result(a.size(), '\0');
  for (size_t i = 0; i < a.size(); i++) result[i] = char(a[i] ^ b[i]);
  return result;
}

// Equal bytes, compared in a time that does not depend on where they differ.
bool SameBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char differ = 0;
  // Gathers the differing bits of all bytes instead of leaving at the first mismatch.
  for (size_t i = 0; i < a.size(); i++) differ |= static_cast<unsigned char>(a[i] ^ b[i]);
  return differ == 0;
}

// Returns 0 for anything unusable, which Answer refuses. Ten digits at most reach strtoul, and a
// value too big for unsigned long saturates above the limit, so it is refused too.
uint32 Iterations(std::string_view text) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string_view::npos)
    return 0;
  const unsigned long count = strtoul(std::string(text).c_str(), nullptr, 10);
  return count <= ScramClient::kMaxIterations ? uint32(count) : 0;
}

}  // namespace

std::string ScramClient::Gs2Name(const std::string& user) {
  std::string name;
  // One pass over the input, so the "=" of an escape just written is not escaped again: "a,b=c"
  // becomes "a=2Cb=3Dc".
  for (char c : user) {
    if (c == '=') name += "=3D";
    else if (c == ',') name += "=2C";
    else name += c;
  }
  return name;
}

ScramClient::ScramClient(Digest::Hash hash, std::string user, const SecretText& password, std::string nonce)
    : fHash(hash), fPassword(password), fNonce(std::move(nonce)) {
  std::string random;
  if (fNonce.empty() && Digest::Random(kNonceBytes, &random)) fNonce = Base64(random);
  if (!fNonce.empty()) fFirst = kGs2Header + ("n=" + Gs2Name(user) + ",r=" + fNonce);
}

bool ScramClient::Answer(std::string_view serverFirst, SecretText* final) {
  std::string_view nonce, salt64, count;
  // RFC 5802 7: "r=...,s=...,i=..." after an optional mandatory-extension
  // "m=", which no client may ignore.
  if (!Attribute(serverFirst, 0, 'r', &nonce) || !Attribute(serverFirst, 1, 's', &salt64) ||
      !Attribute(serverFirst, 2, 'i', &count))
    return false;
  std::string salt;
  const uint32 iterations = Iterations(count);
  // The server's nonce must begin with ours and add something of its own; an equal one is refused.
  if (fFirst.empty() || nonce.size() <= fNonce.size() || nonce.substr(0, fNonce.size()) != fNonce ||
      nonce.find(',') != std::string_view::npos || !FromBase64(salt64, &salt) || iterations == 0)
    return false;
  const std::string withoutProof = "c=" + Base64(kGs2Header) + ",r=" + std::string(nonce);
  // Both sides compute over the same bytes, so the challenge goes in exactly as received, and the
  // first message goes in without its leading "n,,".
  const std::string authMessage =
      fFirst.substr(sizeof kGs2Header - 1) + "," + std::string(serverFirst) + "," + withoutProof;
  std::string proof;
  if (!Prove(salt, iterations, authMessage, &proof)) return false;
  std::string line = withoutProof + ",p=" + Base64(proof);
  final->SetTo(line.data(), line.size());
  wipe_text(&line);
  wipe_text(&proof);
  return true;
}

bool ScramClient::Prove(std::string_view salt, uint32 iterations, const std::string& authMessage,
                        std::string* proof) {
  std::string salted, clientKey, storedKey, clientSignature, serverKey;
  // Each step feeds a later one, and the chain stops at the first failure.
  const bool done = Digest::Pbkdf2(fHash, fPassword.Text(), salt, iterations, &salted) &&
                    Digest::Hmac(fHash, salted, "Client Key", &clientKey) &&
                    Digest::Of(fHash, clientKey, &storedKey) &&
                    Digest::Hmac(fHash, storedKey, authMessage, &clientSignature) &&
                    Digest::Hmac(fHash, salted, "Server Key", &serverKey) &&
                    Digest::Hmac(fHash, serverKey, authMessage, &fServerSignature);
  // The XOR lets a server that holds only the stored key recover the client key and check its
  // hash. On failure the signature is emptied, so Verify keeps returning false.
  if (done) *proof = Xor(clientKey, clientSignature);
  else wipe_text(&fServerSignature);
  for (std::string* key : {&salted, &clientKey, &storedKey, &clientSignature, &serverKey}) wipe_text(key);
  return done;
}

bool ScramClient::Verify(std::string_view serverFinal) const {
  std::string_view signature64;
  std::string signature;
  // Without the empty check, a signature that decodes to nothing would equal one that was never
  // computed.
  if (fServerSignature.empty() || !Attribute(serverFinal, 0, 'v', &signature64) ||
      !FromBase64(signature64, &signature))
    return false;
  return SameBytes(signature, fServerSignature);
}
