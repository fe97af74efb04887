// SPDX-License-Identifier: MIT
#include "delivery/SecureSession.h"

#include <algorithm>
#include <cctype>

#include "delivery/Base64.h"
#include "delivery/ScramClient.h"
#include "platform/support/Translation.h"

namespace {

constexpr size_t kPinBytes = 32;  // a SHA-256 digest
// RFC 3463 codes with which providers say that they take no password
// login at all: Exchange Online's "5.7.30 Basic authentication is not
// supported", and its "5.7.139" for a tenant that turned it off.
const char* const kNoPasswordCodes[] = {"5.7.30 ", "5.7.139 "};

// A login line: prefix and the base64 of bytes, with every copy wiped.
SecretText LoginLine(const char* prefix, std::string bytes) {
  std::string encoded = Base64(bytes);
  std::string line = prefix + encoded;
  SecretText secret(line);
  // Wiping waits until the SecretText has been built from line; bytes is this function's own copy,
  // so the caller's string is untouched.
  wipe_text(&bytes);
  wipe_text(&encoded);
  wipe_text(&line);
  return secret;
}

// msmtp's tls_fingerprint, "01:23:...:EF" (or the hex digits alone), as
// the digest's bytes; false when it is not 32 bytes of hex.
bool PinBytes(const std::string& text, std::string* bytes) {
  bytes->clear();
  std::string digits;
  for (char c : text)
    if (c != ':') digits += c;
  if (digits.size() != 2 * kPinBytes ||
      digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return false;
  for (size_t i = 0; i < digits.size(); i += 2)
    bytes->push_back(char(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return true;
}

// The mechanism the account asks for, by its SASL name; for "auth on"
// the best of the password methods the server offers (`has`); null when
// the server does not offer the one that is needed.
template <typename Has>
const char* Mechanism(MsmtpAccount::Auth auth, const Has& has) {
  using Auth = MsmtpAccount::Auth;
  struct Named {
    Auth auth;
    const char* name;
    bool forOn;  // one that "auth on" may choose, in this order
  };
  static const Named kNamed[] = {
      {Auth::kScramSha256, "SCRAM-SHA-256", true},
      {Auth::kPlain, "PLAIN", true},
      {Auth::kLogin, "LOGIN", true},
      {Auth::kScramSha1, "SCRAM-SHA-1", false},
      {Auth::kXoauth2, "XOAUTH2", false},
      {Auth::kOauthbearer, "OAUTHBEARER", false},
  };
  for (const Named& named : kNamed)
    if ((auth == named.auth || (auth == Auth::kOn && named.forOn)) && has(named.name)) return named.name;
  return nullptr;
}

// Text from a server, with control bytes shown as spaces.
std::string Printable(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return text;
}

}  // namespace

SecureSession::SecureSession(VelmoConnection* connection, const MsmtpAccount& account)
    : fConnection(connection), fAccount(account) {}

std::string SecureSession::Refusal(const MsmtpAccount& account) {
  if (!account.unsupported.empty())
    return Format(T("Account %s uses %s, which Velmo does not support"), account.name.c_str(),
                  account.unsupported.c_str());
  std::string pin;
  if (!account.tlsFingerprint.empty() && !PinBytes(account.tlsFingerprint, &pin))
    return Format(T("The tls_fingerprint of account %s is no SHA-256 fingerprint (32 bytes in hex, as "
                    "01:23:...:EF)"),
                  account.name.c_str());
  if (account.auth == MsmtpAccount::Auth::kOff) return "";
  if (account.auth == MsmtpAccount::Auth::kOther)
    return Format(T("Velmo cannot log in with %s (account %s)"), account.authMethod.c_str(),
                  account.name.c_str());
  if (!account.tls)
    return Format(T("Account %s logs in without TLS: Velmo sends a password only over TLS (tls on)"),
                  account.name.c_str());
  return "";
}

void SecureSession::Prepare() const {
  if (fAccount.tls) TlsChannel::Prepare(TlsOptions());
}

bool SecureSession::SecureFirst() { return !fAccount.ImplicitTls() || Secure(); }

bool SecureSession::Open(const Shown& shown, const SecretText& password) {
  if (!fConnection->Ehlo(EhloName())) return Fail("");
  if (fAccount.tls && !fAccount.ImplicitTls() && !StartTls(shown)) return false;
  if (!NeedsPassword()) return true;
  shown("AUTH");
  return Login(password);
}

bool SecureSession::StartTls(const Shown& shown) {
  if (!Offers("STARTTLS"))
    return Fail(Format(T("The server %s does not offer STARTTLS"), fAccount.host.c_str()));
  shown("STARTTLS");
  if (!fConnection->Transaction("STARTTLS") || !fConnection->IsRecvSuccess("220")) return Fail("");
  if (!Secure()) return false;
  shown("EHLO");
  return fConnection->Ehlo(EhloName()) || Fail("");
}

bool SecureSession::Secure() {
  return fConnection->SecureNow(TlsOptions()) || Fail(fConnection->TlsFailure());
}

TlsChannel::Options SecureSession::TlsOptions() const {
  TlsChannel::Options options;
  options.host = fAccount.host;
  options.trustFile = fAccount.tlsTrustFile;
  options.verify = fAccount.tlsCertCheck;
  PinBytes(fAccount.tlsFingerprint, &options.pin);  // Refusal has refused a malformed one
  return options;
}

bool SecureSession::Login(const SecretText& password) {
  const std::string offered = OfferedMethods();
  const std::string padded = " " + offered + " ";
  const char* mechanism = Mechanism(fAccount.auth, [&padded](const char* name) {
    return padded.find(std::string(" ") + name + " ") != std::string::npos;
  });
  const std::string name = mechanism ? mechanism : "";
  if (name == "PLAIN") return LoginPlain(password);
  if (name == "LOGIN") return LoginLogin(password);
  if (name.rfind("SCRAM-", 0) == 0) return LoginScram(password);
  if (!name.empty()) return LoginBearer(password);
  return Fail(Format(T("The server %s offers no login Velmo speaks (it offers: %s)"), fAccount.host.c_str(),
                     offered.empty() ? T("none") : offered.c_str()));
}

bool SecureSession::LoginPlain(const SecretText& password) {
  std::string credentials;
  credentials.reserve(fAccount.user.size() + password.Text().size() + 2);
  credentials.append(1, '\0').append(fAccount.user).append(1, '\0').append(password.Text());
  return (Exchange(LoginLine("AUTH PLAIN ", std::move(credentials))) || Fail("")) && LoginEnded();
}

bool SecureSession::LoginLogin(const SecretText& password) {
  if (!fConnection->Transaction("AUTH LOGIN") || !fConnection->IsRecvSuccess("334")) return Fail("");
  if (!Exchange(LoginLine("", fAccount.user))) return Fail("");
  if (!fConnection->IsRecvSuccess("334")) return Fail("");
  return (Exchange(LoginLine("", password.Text())) || Fail("")) && LoginEnded();
}

// RFC 5802 5: the client's first message, the server's challenge, the
// proof, and the server's signature in a second challenge, answered with
// an empty line once it is right. A server that cannot sign ends the
// login with "*" (RFC 4954 4): it does not know the password, and the
// mail does not go to it.
bool SecureSession::LoginScram(const SecretText& password) {
  const bool sha1 = fAccount.auth == MsmtpAccount::Auth::kScramSha1;
  ScramClient scram(sha1 ? Digest::Hash::kSha1 : Digest::Hash::kSha256, fAccount.user, password);
  if (scram.FirstMessage().empty()) return Fail(T("Velmo could not make a SCRAM login: no random numbers"));
  const std::string command = sha1 ? "AUTH SCRAM-SHA-1 " : "AUTH SCRAM-SHA-256 ";
  if (!Exchange(LoginLine(command.c_str(), scram.FirstMessage()))) return Fail("");
  if (!fConnection->IsRecvSuccess("334")) return Refused();
  std::string challenge;
  SecretText final;
  if (!Challenge(&challenge) || !scram.Answer(challenge, &final))
    return Cancel(
        Format(T("The server %s sent a SCRAM challenge that Velmo cannot read"), fAccount.host.c_str()));
  if (!Exchange(LoginLine("", final.Text()))) return Fail("");
  // The signature comes in a second challenge; a success without it
  // proves nothing.
  const bool challenged = fConnection->IsRecvSuccess("334");
  if (!challenged && !fConnection->IsRecvSuccess("235")) return Refused();
  std::string signature;
  if (!challenged || !Challenge(&signature) || !scram.Verify(signature)) {
    const std::string text =
        Format(T("The server %s could not prove that it knows the password of %s: Velmo stopped the login"),
               fAccount.host.c_str(), fAccount.user.c_str());
    return challenged ? Cancel(text) : Fail(text);
  }
  return (Exchange(SecretText()) || Fail("")) && LoginEnded();
}

// The token in the provider's form: XOAUTH2's "user=...^Aauth=Bearer
// ...^A^A", or OAUTHBEARER's GS2 header and key-value pairs (RFC 7628
// 3.1). A refused token gets a challenge with the provider's error in
// JSON, answered with an empty line (XOAUTH2) or a lone ^A (RFC 7628
// 3.2.3), after which the server ends the login with its failure reply.
bool SecureSession::LoginBearer(const SecretText& token) {
  const bool bearer = fAccount.auth == MsmtpAccount::Auth::kOauthbearer;
  std::string credentials =
      bearer ? "n,a=" + ScramClient::Gs2Name(fAccount.user) + ",\001host=" + fAccount.host + "\001"
             : "user=" + fAccount.user + "\001";
  credentials.reserve(credentials.size() + token.Text().size() + 16);
  credentials.append("auth=Bearer ").append(token.Text()).append("\001\001");
  if (!Exchange(LoginLine(bearer ? "AUTH OAUTHBEARER " : "AUTH XOAUTH2 ", std::move(credentials))))
    return Fail("");
  if (!fConnection->IsRecvSuccess("334")) return LoginEnded();
  std::string error;
  if (Challenge(&error) && !error.empty()) fServerWords = Printable(error);
  if (!Exchange(bearer ? LoginLine("", "\001") : SecretText())) return Fail("");
  return Refused();  // the server refuses after its error even when it says otherwise
}

bool SecureSession::Challenge(std::string* bytes) const {
  std::string text = fConnection->LastReply().String();
  text = text.substr(0, text.find_first_of("\r\n"));
  return text.size() >= 4 && FromBase64(text.substr(4), bytes);
}

bool SecureSession::Cancel(std::string text) {
  if (fConnection->SendLine("*") >= 0) fConnection->ReceiveData();
  return Fail(std::move(text));
}

const char* SecureSession::EhloName() const {
  return fAccount.domain.empty() ? VelmoConnection::kClientName : fAccount.domain.c_str();
}

bool SecureSession::Exchange(const SecretText& line) {
  return fConnection->SendSecret(line) >= 0 && fConnection->ReceiveData() >= 0;
}

bool SecureSession::LoginEnded() { return fConnection->IsRecvSuccess("235") || Refused(); }

bool SecureSession::Refused() {
  const std::string reply = fConnection->LastReply().String();
  const bool noPasswords =
      std::any_of(std::begin(kNoPasswordCodes), std::end(kNoPasswordCodes),
                  [&reply](const char* code) { return reply.find(code) != std::string::npos; });
  fLoginRefused = true;
  fServerWords = fServerWords.empty() ? reply : fServerWords + "\r\n" + reply;
  if (noPasswords)
    return Fail(
        Format(T("The server refused the login of %s on %s: this provider takes no password and wants "
                 "OAuth2 (see \"Providers that want OAuth2\" in Velmo's README)"),
               fAccount.user.c_str(), fAccount.host.c_str()));
  return Fail(Format(T("The server refused the login of %s on %s: check the password (or the token command)"),
                     fAccount.user.c_str(), fAccount.host.c_str()));
}

std::string SecureSession::OfferedMethods() const {
  for (const std::string& extension : fConnection->Extensions()) {
    // The trailing space keeps longer keywords out, and substr(5) cuts off exactly this prefix:
    // "AUTH plain login" yields "PLAIN LOGIN". The first match is used.
    if (extension.rfind("AUTH ", 0) != 0) continue;
    std::string methods = extension.substr(5);
    // toupper is undefined for negative values, hence the unsigned char parameter.
    std::transform(methods.begin(), methods.end(), methods.begin(),
                   [](unsigned char c) { return char(toupper(c)); });
    return methods;
  }
  return "";
}

bool SecureSession::Offers(const char* keyword) const {
  const std::vector<std::string>& extensions = fConnection->Extensions();
  return std::any_of(extensions.begin(), extensions.end(), [keyword](const std::string& extension) {
    // Matches the bare keyword or the keyword with parameters, but not a longer word that merely
    // begins with it.
    return extension == keyword || extension.rfind(std::string(keyword) + " ", 0) == 0;
  });
}

// The constant false lets callers write "return Fail(...)" or "step || Fail(...)". An empty text
// tells the caller to look at the server's last reply.
bool SecureSession::Fail(std::string text) {
  fFailure = std::move(text);
  return false;
}
