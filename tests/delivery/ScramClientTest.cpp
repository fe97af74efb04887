// SPDX-License-Identifier: MIT
// The client side of SCRAM on the exchanges that RFC 5802 (SHA-1) and
// RFC 7677 (SHA-256) print, and on server messages that must end a login.
#include "delivery/ScramClient.h"

#include <gtest/gtest.h>

#include "delivery/Base64.h"

namespace {

// Plays both ends of SCRAM logins without a server: whole exchanges with known messages,
// challenges that must be turned down, and the client's own nonce; a last test takes Base64 both
// ways. A vector fixes the client nonce, so the messages that depend on it can be compared as
// whole strings. A login calls FirstMessage, then Answer with the server's first message, then
// Verify with its last; before Answer has succeeded, Verify must fail even on the right signature.
struct Vector {
  const char* what;
  Digest::Hash hash;
  const char* clientNonce;
  const char* serverFirst;
  const char* clientFinal;
  const char* serverFinal;
};

// User "user", password "pencil".
const Vector kVectors[] = {
    {"RFC 5802 5", Digest::Hash::kSha1, "fyko+d2lbbFgONRv9qkxdawL",
     "r=fyko+d2lbbFgONRv9qkxdawL3rfcNHYJY1ZVvWVs7j,s=QSXCR+Q6sek8bf92,i=4096",
     "c=biws,r=fyko+d2lbbFgONRv9qkxdawL3rfcNHYJY1ZVvWVs7j,p=v0X8v3Bz2T0CJGbJQyF0X+HI4Ts=",
     "v=rmF9pqV8S7suAoZWja4dJRkFsKQ="},
    {"RFC 7677 3", Digest::Hash::kSha256, "rOprNGfwEbeRWgbNEkqO",
     "r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4096",
     "c=biws,r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,p=dHzbZapWIk4jUhN+"
     "Ute9ytag9zjfMHgsqmmiz7AndVQ=",
     "v=6rriTRBi23WpRR/wtup+mMhUZUn/dB5nLTJRsjl95G4="},
};

TEST(ScramClient, ReproducesTheExchangesOfTheRfcs) {
  const SecretText password("pencil");
  for (const Vector& v : kVectors) {
    SCOPED_TRACE(v.what);
    ScramClient scram(v.hash, "user", password, v.clientNonce);
    EXPECT_EQ(scram.FirstMessage(), std::string("n,,n=user,r=") + v.clientNonce);
    EXPECT_FALSE(scram.Verify(v.serverFinal)) << "nothing is proven before the answer";
    SecretText final;
    ASSERT_TRUE(scram.Answer(v.serverFirst, &final));
    EXPECT_EQ(final.Text(), v.clientFinal);
    EXPECT_TRUE(scram.Verify(v.serverFinal));
    std::string forged = v.serverFinal;
    // Index 4 lies behind "v=", inside the signature, and the new letter differs from the old:
    // "v=rmF9..." becomes "v=rmA9...". The text stays valid Base64, so the comparison must catch
    // it.
    forged[4] = forged[4] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(scram.Verify(forged));
    EXPECT_FALSE(scram.Verify("e=invalid-proof"));
    EXPECT_FALSE(scram.Verify(""));
  }
}

TEST(ScramClient, RefusesAChallengeItCannotAnswerSafely) {
  const SecretText password("pencil");
  const char* const challenges[] = {
      "",
      "r=other3rfcNHYJY1ZVvWVs7j,s=QSXCR+Q6sek8bf92,i=4096",          // not our nonce
      "r=fyko+d2lbbFgONRv9qkxdawL,s=QSXCR+Q6sek8bf92,i=4096",         // nothing of the server's
      "m=ext,r=fyko+d2lbbFgONRv9qkxdawL3rfc,s=QSXCR+Q6sek8bf92,i=1",  // an extension it must know
      "r=fyko+d2lbbFgONRv9qkxdawL3rfc,s=not base64!,i=4096",
      "r=fyko+d2lbbFgONRv9qkxdawL3rfc,s=QSXCR+Q6sek8bf92,i=0",
      "r=fyko+d2lbbFgONRv9qkxdawL3rfc,s=QSXCR+Q6sek8bf92,i=-1",
      "r=fyko+d2lbbFgONRv9qkxdawL3rfc,s=QSXCR+Q6sek8bf92,i=1000001",  // minutes of work
      "r=fyko+d2lbbFgONRv9qkxdawL3rfc,s=QSXCR+Q6sek8bf92",
      "s=QSXCR+Q6sek8bf92,r=fyko+d2lbbFgONRv9qkxdawL3rfc,i=4096",
  };
  for (const char* challenge : challenges) {
    // A new client for each challenge, so that no refusal can come from an earlier one.
    ScramClient scram(Digest::Hash::kSha1, "user", password, "fyko+d2lbbFgONRv9qkxdawL");
    SecretText final;
    EXPECT_FALSE(scram.Answer(challenge, &final)) << challenge;
    // A caller that overlooks the failure has no proof to send.
    EXPECT_TRUE(final.IsEmpty()) << challenge;
  }
}

TEST(ScramClient, EscapesTheNameAndMakesAFreshNonce) {
  const SecretText password("pencil");
  ScramClient first(Digest::Hash::kSha256, "a=b,c", password);
  ScramClient second(Digest::Hash::kSha256, "a=b,c", password);
  const std::string prefix = "n,,n=a=3Db=2Cc,r=";
  // The comma separates fields and "=" starts an escape, so both must be escaped in a name.
  ASSERT_EQ(first.FirstMessage().rfind(prefix, 0), 0u) << first.FirstMessage();
  const std::string nonce = first.FirstMessage().substr(prefix.size());
  EXPECT_GE(nonce.size(), 24u);
  EXPECT_EQ(nonce.find(','), std::string::npos);
  // Name, password and hash are the same, so only the nonces can make the messages differ.
  EXPECT_NE(first.FirstMessage(), second.FirstMessage());
}

TEST(Base64, ReadsWhatItWritesAndRefusesTheRest) {
  // Lengths 0 to 3 meet each kind of padding; the explicit length 10 keeps the leading NUL.
  for (const std::string& bytes : {std::string(""), std::string("f"), std::string("fo"), std::string("foo"),
                                   std::string("\x00\xff\x01 binary", 10)}) {
    std::string back;
    EXPECT_TRUE(FromBase64(Base64(bytes), &back));
    EXPECT_EQ(back, bytes);
  }
  for (const char* text : {"Zg", "Zg=", "Z===", "Zm9v!", "=Zm9", "Zg==Zg==", "Zm 9v"}) {
    // Starts filled, so the check below shows that a failed decode clears it.
    std::string bytes = "kept?";
    EXPECT_FALSE(FromBase64(text, &bytes)) << text;
    EXPECT_EQ(bytes, "") << text;
  }
}

}  // namespace
