// SPDX-License-Identifier: MIT
// A small mail over STARTTLS and AUTH PLAIN to a local aiosmtpd: Velmo's
// conversation (VelmoConnection with SecureSession, in this process)
// against curl --ssl-reqd with the same server, account and message,
// alternating in one run. curl is timed twice: the whole process, and its
// own time_total (connect to end, without starting the program), which
// is the fair match for Velmo's in-process send. Goal: Velmo no slower
// than curl.
//
// Usage: tls_send_bench [rounds]   (default 30)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/Samples.h"
#include "delivery/OutgoingMail.h"
#include "delivery/SecureSession.h"
#include "platform/mail/MsmtpConfig.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RealSmtpServer.h"
#include "tests/support/TestCertificates.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kUser[] = "me@provider.example";
constexpr char kPassword[] = "correct horse";
constexpr char kSubject[] = "Bench";
constexpr char kBody[] = "A small mail over STARTTLS,\nafter a login.\n";

// The message both clients send, with its whole header block.
const OutgoingMail& Mail() {
  static const OutgoingMail mail(kUser, "you@example.net", kSubject, kBody, 0);
  return mail;
}

bool VelmoSend(const MsmtpAccount& account) {
  const OutgoingMail& mail = Mail();
  VelmoConnection c(account.host.c_str(), account.EffectivePort());
  SecureSession session(&c, account);
  const SecretText password(kPassword);
  return c.Create() && c.Connect() && session.SecureFirst() && c.ReceiveData() > 0 &&
         session.Open([](const char*) {}, password) && c.SendExpd(kUser) && c.SendDest("you@example.net") &&
         c.SendData(mail.Header(MessageStamp::Now()), mail.Body(), mail.QuotedPrintable()) && c.Quit();
}

// Returns curl's time_total in milliseconds, or a negative value.
double CurlSend(uint16 port, const std::string& ca, const std::string& messageFile) {
  const ChildProcess::Result result = ChildProcess::Run(
      {"curl", "-s", "--ssl-reqd", "--cacert", ca, "--url", "smtp://127.0.0.1:" + std::to_string(port),
       "--mail-from", kUser, "--mail-rcpt", "you@example.net", "--user", std::string(kUser) + ":" + kPassword,
       "--upload-file", messageFile, "-w", "%{time_total}"},
      std::chrono::seconds(30));
  return result.Succeeded() ? std::atof(result.output.c_str()) * 1000 : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 30;
  TestCertificates certificates;
  RealSmtpServer::Security security;
  security.certificate = certificates.ServerCertificate();
  security.key = certificates.ServerKey();
  security.user = kUser;
  security.password = kPassword;
  RealSmtpServer server(security);
  if (!certificates.Ready() || server.Port() == 0) {
    std::fprintf(stderr, "tls_send_bench: the certificates or the server did not start\n");
    return 1;
  }
  const std::string port = std::to_string(server.Port());
  MsmtpConfig config =
      MsmtpConfig::FromText("account a\nhost 127.0.0.1\nport " + port + "\ntls on\ntls_trust_file " +
                            certificates.CaFile() + "\nauth on\nuser " + kUser + "\n");
  const MsmtpAccount& account = config.Accounts().at(0);
  const std::string messageFile = certificates.Folder() + "/message.eml";
  std::string body(Mail().Body());
  for (size_t at = 0; (at = body.find('\n', at)) != std::string::npos; at += 2) body.replace(at, 1, "\r\n");
  std::ofstream(messageFile, std::ios::binary) << Mail().Header(MessageStamp::Now()) << body;

  Samples velmo, curlProcess, curlOwn;
  int failures = 0;
  for (int i = 0; i < rounds; i++) {
    const Clock::time_point start = Clock::now();
    if (!VelmoSend(account)) failures++;
    velmo.AddMilliseconds(Clock::now() - start);
    const Clock::time_point curlStart = Clock::now();
    const double own = CurlSend(server.Port(), certificates.CaFile(), messageFile);
    curlProcess.AddMilliseconds(Clock::now() - curlStart);
    if (own < 0) failures++;
    else curlOwn.Add(own);
  }
  std::printf("velmo         %s\n", velmo.Summary("ms").c_str());
  std::printf("curl process  %s\n", curlProcess.Summary("ms").c_str());
  std::printf("curl own time %s\n", curlOwn.Summary("ms").c_str());
  std::printf("velmo / curl own time: %.2f; velmo / curl process: %.2f; failed sends: %d\n",
              velmo.Median() / curlOwn.Median(), velmo.Median() / curlProcess.Median(), failures);
  return failures == 0 ? 0 : 1;
}
