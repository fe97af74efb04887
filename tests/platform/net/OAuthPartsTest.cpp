// SPDX-License-Identifier: MIT
// The small parts of the OAuth2 sign-in: PKCE's challenge (RFC 7636's
// own example), the form encoding of requests and redirects, and the
// members of a token endpoint's JSON reply.
#include <gtest/gtest.h>

#include "platform/net/FormEncoding.h"
#include "platform/net/JsonFields.h"
#include "platform/net/PkceCode.h"

namespace {

TEST(PkceCodeTest, TheChallengeIsRfc7636sExampleAndEachVerifierIsFresh) {
  // The challenge is the SHA-256 digest of the verifier's text, in base64url: 32 bytes give the 43
  // characters expected here.
  EXPECT_EQ(PkceCode::Challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  PkceCode first, second;
  std::string failure;
  ASSERT_EQ(PkceCode::Make(&first, &failure), B_OK) << failure;
  ASSERT_EQ(PkceCode::Make(&second, &failure), B_OK) << failure;
  // 32 bytes make 43 characters without padding: 30 bytes become 40 characters, the last 2 become
  // 3.
  EXPECT_EQ(first.Verifier().Text().size(), 43u);
  // Finding no character outside this set means the verifier can stand in a URL or a form as it
  // is. A '+', '/' or '=' of plain base64 would need escaping.
  EXPECT_EQ(first.Verifier().Text().find_first_not_of(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
            std::string::npos);
  EXPECT_NE(first.Verifier().Text(), second.Verifier().Text());
  EXPECT_EQ(first.ChallengeText(), PkceCode::Challenge(first.Verifier().Text()));
  // RFC 4648's examples, base64url without padding.
  EXPECT_EQ(PkceCode::Base64Url("f"), "Zg");
  // Two bytes are 16 bits, cut as 6, 6 and 4. The last 4 are filled up with two zero bits, which
  // gives three characters and no '='.
  EXPECT_EQ(PkceCode::Base64Url("fo"), "Zm8");
  EXPECT_EQ(PkceCode::Base64Url("foobar"), "Zm9vYmFy");
  // The bits of fb ff cut into 62, 63 and 60, so this one input reaches both characters in which
  // base64url differs from base64: '-' and '_'.
  EXPECT_EQ(PkceCode::Base64Url("\xfb\xff"), "-_8");
}

TEST(FormEncodingTest, FieldsGoOutEscapedAndComeBackWhole) {
  const FormEncoding::Fields fields = {{"scope", SecretText("https://mail.google.com/ offline_access")},
                                       {"state", SecretText("a+b&c=d~é")}};
  const SecretText encoded = FormEncoding::Encode(fields);
  // A space goes out as %20 and a plus sign as %2B, so neither can be taken for the other. The '&'
  // and '=' inside a value are escaped because bare ones separate fields, and é becomes its two
  // UTF-8 bytes.
  EXPECT_EQ(encoded.Text(),
            "scope=https%3A%2F%2Fmail.google.com%2F%20offline_access&state=a%2Bb%26c%3Dd~%C3%A9");
  const FormEncoding::Fields decoded = FormEncoding::Decode(encoded.Text());
  ASSERT_EQ(decoded.size(), 2u);
  EXPECT_EQ(FormEncoding::Find(decoded, "scope")->Text(), "https://mail.google.com/ offline_access");
  EXPECT_EQ(FormEncoding::Find(decoded, "state")->Text(), "a+b&c=d~é");

  // As browsers and providers write a redirect's query.
  const FormEncoding::Fields query = FormEncoding::Decode(
      "error=access_denied&&error_description=The+user%2"
      "&bare&code=%zz%4");
  // The empty piece between the two '&' does no harm to the fields after it. A '+' is read as a
  // space, and the escape cut off after one digit stays as written.
  EXPECT_EQ(FormEncoding::Find(query, "error_description")->Text(), "The user%2");
  EXPECT_EQ(FormEncoding::Find(query, "bare")->Text(), "");
  EXPECT_EQ(FormEncoding::Find(query, "code")->Text(), "%zz%4");
  // Null means the field is absent, while "bare" above is present with an empty text. A caller has
  // to check for null before reading the text.
  EXPECT_EQ(FormEncoding::Find(query, "state"), nullptr);
}

TEST(JsonFieldsTest, TheTopMembersOfATokenReplyAreRead) {
  struct JsonCase {
    const char* text;
    bool object;
    const char* name;
    const char* value;
  };
  const JsonCase cases[] = {
      {R"({"access_token":"ya29.a0","expires_in":3599,"token_type":"Bearer"})", true, "access_token",
       "ya29.a0"},
      {R"( { "expires_in" : 3599 } )", true, "expires_in", "3599"},
      {R"({"error":"invalid_grant","error_description":"Token has been expired or revoked."})", true,
       "error_description", "Token has been expired or revoked."},
      {R"({"a":"\"\\\/\n\u00e9\ud83d\ude00\ud800"})", true, "a", "\"\\/\né\xf0\x9f\x98\x80\xef\xbf\xbd"},
      {R"({"nested":{"x":"}"},"list":[1,"]",[2]],"after":true})", true, "after", "true"},
      {R"({"nested":{"x":1}})", true, "nested", ""},
      {R"({})", true, "a", ""},
      {R"({"a":"b"} trailing)", false, "a", ""},
      {R"({"a":"b",})", false, "a", ""},
      {R"({"a":"unclosed)", false, "a", ""},
      {R"({"a":nope})", false, "a", ""},
      {R"(["a"])", false, "a", ""},
      {"", false, "a", ""},
      {"{\"a\":\"\x01\"}", false, "a", ""},
  };
  for (const JsonCase& c : cases) {
    SCOPED_TRACE(c.text);
    const JsonFields fields(c.text);
    EXPECT_EQ(fields.IsObject(), c.object);
    EXPECT_EQ(fields.Text(c.name), c.value);
  }
  // Deep nesting is passed over without recursion.
  const std::string deep =
      "{\"deep\":" + std::string(100000, '[') + std::string(100000, ']') + ",\"b\":\"c\"}";
  // Getting "b" also shows that the skip ended exactly at the last of the 100000 closing brackets.
  EXPECT_EQ(JsonFields(deep).Text("b"), "c");
}

}  // namespace
