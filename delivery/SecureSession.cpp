// SPDX-License-Identifier: MIT
#include "delivery/SecureSession.h"

#include <algorithm>
#include <cctype>

#include "delivery/Base64.h"

namespace {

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

}  // namespace

SecureSession::SecureSession(VelmoConnection* connection, const MsmtpAccount& account)
    : fConnection(connection), fAccount(account) {}

// An account without a login passes even without TLS, since there is no password to protect. An
// unknown method is reported before missing TLS.
std::string SecureSession::Refusal(const MsmtpAccount& account) {
  if (account.auth == MsmtpAccount::Auth::kOff) return "";
  if (account.auth == MsmtpAccount::Auth::kOther)
    return "Velmo cannot log in with " + account.authMethod + " (account " + account.name + ")";
  if (!account.tls)
    return "Account " + account.name + " logs in without TLS: Velmo sends a password only over TLS (tls on)";
  return "";
}

bool SecureSession::SecureFirst() { return !fAccount.ImplicitTls() || Secure(); }

// Call it after SecureFirst() and the greeting: with implicit TLS the handshake is already done,
// so STARTTLS is passed over. The password is read only if the account logs in.
bool SecureSession::Open(const Shown& shown, const SecretText& password) {
  if (!fConnection->Ehlo()) return Fail("");
  if (fAccount.tls && !fAccount.ImplicitTls() && !StartTls(shown)) return false;
  if (!NeedsPassword()) return true;
  shown("AUTH");
  return Login(password);
}

bool SecureSession::StartTls(const Shown& shown) {
  if (!Offers("STARTTLS")) return Fail("The server " + fAccount.host + " does not offer STARTTLS");
  shown("STARTTLS");
  // The handshake may start only after 220, because from then on both sides speak TLS. Any other
  // reply is left as the answer.
  if (!fConnection->Transaction("STARTTLS") || !fConnection->IsRecvSuccess("220")) return Fail("");
  if (!Secure()) return false;
  shown("EHLO");
  // RFC 3207 makes the client forget what the server offered in clear, and many servers offer AUTH
  // only under TLS, so Login() has to follow this second EHLO.
  return fConnection->Ehlo() || Fail("");
}

bool SecureSession::Secure() {
  TlsChannel::Options options;
  options.host = fAccount.host;
  options.trustFile = fAccount.tlsTrustFile;
  options.verify = fAccount.tlsCertCheck;
  return fConnection->SecureNow(options) || Fail(fConnection->TlsFailure());
}

bool SecureSession::Login(const SecretText& password) {
  const std::string offered = OfferedMethods();
  auto has = [&offered](const char* method) {
    // Padding both sides with spaces makes the search match whole words: "LOGIN" is not found in "
    // XLOGIN PLAIN ".
    const std::string padded = " " + offered + " ";
    return padded.find(std::string(" ") + method + " ") != std::string::npos;
  };
  // A configured kPlain or kLogin rules out the other method, even if the server offers nothing
  // else. Otherwise both are open, and PLAIN wins when both are offered.
  const bool plain = fAccount.auth != MsmtpAccount::Auth::kLogin && has("PLAIN");
  const bool login = fAccount.auth != MsmtpAccount::Auth::kPlain && has("LOGIN");
  if (plain) return LoginPlain(password);
  if (login) return LoginLogin(password);
  return Fail("The server " + fAccount.host + " offers no login Velmo speaks (it offers: " +
              (offered.empty() ? std::string("none") : offered) + ")");
}

bool SecureSession::LoginPlain(const SecretText& password) {
  std::string credentials;
  // Room for both texts and the two NULs is taken at once, so no append reallocates and leaves a
  // stray copy of the password in freed memory.
  credentials.reserve(fAccount.user.size() + password.Text().size() + 2);
  // The empty part before the first NUL is the authorization identity, so the server derives it
  // from the user. User "jan" with a four-letter password makes 9 bytes.
  credentials.append(1, '\0').append(fAccount.user).append(1, '\0').append(password.Text());
  const SecretText line = LoginLine("AUTH PLAIN ", std::move(credentials));
  if (fConnection->SendSecret(line) < 0 || fConnection->ReceiveData() < 0) return Fail("");
  return fConnection->IsRecvSuccess("235") || Fail("");
}

// Three exchanges in strict order: the command and the user name must each be answered with 334
// before the next line goes out, and 235 after the password means success.
bool SecureSession::LoginLogin(const SecretText& password) {
  if (!fConnection->Transaction("AUTH LOGIN") || !fConnection->IsRecvSuccess("334")) return Fail("");
  const SecretText user = LoginLine("", fAccount.user);
  if (fConnection->SendSecret(user) < 0 || fConnection->ReceiveData() < 0) return Fail("");
  if (!fConnection->IsRecvSuccess("334")) return Fail("");
  const SecretText secret = LoginLine("", password.Text());
  if (fConnection->SendSecret(secret) < 0 || fConnection->ReceiveData() < 0) return Fail("");
  return fConnection->IsRecvSuccess("235") || Fail("");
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
