// SPDX-License-Identifier: MIT
// What the tests of secured conversations share: the one user that logs
// in, an msmtp account for it, aiosmtpd with the test's certificates, and
// the CR LF lines of what a server reads.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mail/MsmtpConfig.h"
#include "platform/net/BNetEndpoint.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RealSmtpServer.h"
#include "tests/support/TestCertificates.h"

inline constexpr char kUser[] = "me@provider.example";
inline constexpr char kPassword[] = "correct horse";

// The one account "test" of an msmtp file for kUser: `settings` lines
// after host and port.
inline MsmtpAccount TestAccount(const std::string& host, uint16 port, const std::string& settings) {
  const std::string text =
      "account test\nhost " + host + "\nport " + std::to_string(port) + "\nuser " + kUser + "\n" + settings;
  MsmtpConfig config = MsmtpConfig::FromText(text);
  EXPECT_EQ(config.Accounts().size(), 1u);
  return config.Accounts().at(0);
}

// The lines of bytes that end each with CR LF, without it.
inline std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = bytes.find("\r\n", at);
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The certificate's SHA-256 as msmtp --serverinfo shows it: "AB:01:...".
inline std::string Fingerprint(const std::string& certificate) {
  const ChildProcess::Result printed = ChildProcess::Run(
      {"openssl", "x509", "-noout", "-fingerprint", "-sha256", "-in", certificate}, std::chrono::seconds(10));
  const size_t equals = printed.output.find('=');
  if (equals == std::string::npos) return "";
  const std::string fingerprint = printed.output.substr(equals + 1);
  return fingerprint.substr(0, fingerprint.find('\n'));
}

// Certificates made for the test, and the endpoint's waits put back after it.
class SecuredServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fCertificates.Ready()) << "openssl could not make the certificates"; }
  void TearDown() override {
    BNetEndpoint::SetDefaultTimeouts(BNetEndpoint::kConnectTimeout, BNetEndpoint::kReceiveTimeout);
  }

  // aiosmtpd with the server's certificate, STARTTLS (or TLS from the
  // first byte), and kUser required to log in with one of `methods`.
  RealSmtpServer::Security Server(bool implicitTls, const std::string& methods = "PLAIN,LOGIN") const {
    RealSmtpServer::Security security;
    security.certificate = fCertificates.ServerCertificate();
    security.key = fCertificates.ServerKey();
    security.implicitTls = implicitTls;
    security.user = kUser;
    security.password = kPassword;
    security.methods = methods;
    return security;
  }
  // The account line that trusts the test's CA.
  std::string Trust() const { return "tls_trust_file " + fCertificates.CaFile() + "\n"; }

  TestCertificates fCertificates;
};
