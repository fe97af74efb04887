// SPDX-License-Identifier: MIT
// The client side of a SCRAM login (RFC 5802, with SHA-256 as RFC 7677
// names it), without channel binding (the GS2 header "n,,"): the first
// message, the answer with the proof to the server's challenge, and the
// check of the server's signature, which shows that the server knows the
// password too. Each message is the bare SASL text, before base64.
//
// The user name is sent with "=" and "," escaped (RFC 5802 5.1) and
// otherwise as given; the password is used as given (no SASLprep, so a
// password beyond ASCII must be stored by the server in the same form).
// Keys derived from the password are wiped when they are no longer needed
// and when the client ends.
#pragma once

#include <string>
#include <string_view>

#include "platform/net/Digest.h"
#include "platform/support/SecretText.h"

class ScramClient {
 public:
  // The highest iteration count a server may ask for: a larger one would
  // hold the send for minutes.
  static constexpr uint32 kMaxIterations = 1000000;

  // user and password: the account's (the caller keeps password until
  // Answer returns). nonce: the client's nonce, printable and without
  // ","; "" for a fresh random one (tests give the RFCs' own).
  ScramClient(Digest::Hash hash, std::string user, const SecretText& password, std::string nonce = "");
  ~ScramClient() { wipe_text(&fServerSignature); }
  ScramClient(const ScramClient&) = delete;
  ScramClient& operator=(const ScramClient&) = delete;

  // A name as SCRAM and a GS2 header write it (RFC 5802 5.1, RFC 5801
  // 4): "=" as "=3D" and "," as "=2C".
  static std::string Gs2Name(const std::string& user);

  // "n,,n=USER,r=NONCE"; "" when no random nonce could be made.
  const std::string& FirstMessage() const { return fFirst; }
  // Reads the server's first message and stores the client's final one,
  // with its proof, in `*final`. False when the message is malformed (a
  // nonce that does not extend ours, no salt, an iteration count outside
  // 1..kMaxIterations, an extension it must understand), or the hash
  // could not be computed.
  bool Answer(std::string_view serverFirst, SecretText* final);
  // True when the server's final message is "v=" with the signature that
  // only a server holding the password's keys can make; false for an
  // error ("e=..."), anything else, or before a successful Answer.
  bool Verify(std::string_view serverFinal) const;

 private:
  bool Prove(std::string_view salt, uint32 iterations, const std::string& authMessage, std::string* proof);

  const Digest::Hash fHash;
  const SecretText& fPassword;
  std::string fNonce;
  std::string fFirst;
  std::string fServerSignature;  // empty until Answer succeeds
};
