// SPDX-License-Identifier: MIT
#include "tests/support/TestCertificates.h"

#include <filesystem>
#include <fstream>

#include "tests/support/ChildProcess.h"

namespace {

// The limit for one openssl run, not for the whole set: the constructor makes up to six, one per
// CA and two per server.
constexpr std::chrono::seconds kOpensslTime{30};

bool Openssl(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "openssl");
  return ChildProcess::Run(arguments, kOpensslTime).Succeeded();
}

}  // namespace

TestCertificates::TestCertificates() {
  char folder[] = "/tmp/velmo-certs-XXXXXX";
  // On failure fFolder stays empty, and the destructor then removes nothing.
  if (!mkdtemp(folder)) return;
  fFolder = folder;
  // The order matters: MakeServer signs with ca.key, so "ca" must exist first. The first failure
  // skips the rest.
  fReady = MakeCa("ca") && MakeCa("other-ca") && MakeServer("server", "DNS:localhost,IP:127.0.0.1") &&
           MakeServer("elsewhere", "DNS:smtp.elsewhere.example");
}

TestCertificates::~TestCertificates() {
  std::error_code ignored;
  if (!fFolder.empty()) std::filesystem::remove_all(fFolder, ignored);
}

// -x509 makes the certificate self-signed, and -nodes leaves the key unencrypted, so openssl asks
// for no passphrase.
bool TestCertificates::MakeCa(const std::string& name) {
  const std::string base = fFolder + "/" + name;
  return Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
                  base + ".key", "-out", base + ".pem", "-days", "2", "-subj", "/CN=Velmo test " + name,
                  "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                  "keyUsage=critical,keyCertSign,cRLSign"});
}

bool TestCertificates::MakeServer(const std::string& name, const std::string& names) {
  const std::string base = fFolder + "/" + name;
  // The temporary stream closes at the end of this statement, so the file is complete when openssl
  // reads it.
  std::ofstream(base + ".ext") << "subjectAltName=" << names << "\nextendedKeyUsage=serverAuth\n";
  return Openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
                  base + ".key", "-out", base + ".csr", "-subj", "/CN=" + name}) &&
         Openssl({"x509", "-req", "-in", base + ".csr", "-CA", CaFile(), "-CAkey", fFolder + "/ca.key",
                  "-CAcreateserial", "-out", base + ".pem", "-days", "2", "-extfile", base + ".ext"});
}
