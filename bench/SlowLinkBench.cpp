// SPDX-License-Identifier: MIT
// A small mail over STARTTLS and AUTH PLAIN to a local aiosmtpd behind a
// link with a 50 ms round trip: Velmo's DeliveryJob (in this process)
// against msmtp and curl --ssl-reqd, each its whole process, with the
// same server, account and message, alternating in one run. Once with a
// server that offers PIPELINING (RFC 2920), as Postfix and Exim do, and
// once with one that does not. Goal: Velmo no slower than the faster of
// the two. Velmo's first send to each server is timed apart: the sends
// after it are a second send in the same run, which may resume TLS.
//
// The link is delay_proxy.py beside this file (every byte relayed after
// 25 ms each way), which needs no privilege and no tc netem.
//
// Usage: slowlink_bench [rounds]   (default 10)
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/Samples.h"
#include "delivery/DeliveryJob.h"
#include "delivery/OutgoingMail.h"
#include "platform/mail/MsmtpConfig.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RealSmtpServer.h"
#include "tests/support/TestCertificates.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kUser[] = "me@provider.example";
constexpr char kPassword[] = "correct horse";
constexpr char kRecipient[] = "you@example.net";
constexpr char kDelayMs[] = "25";

const OutgoingMail& Mail() {
  static const OutgoingMail mail(kUser, kRecipient, "Bench",
                                 "A small mail over a slow link,\nafter a login.\n", 0);
  return mail;
}

class Quiet : public DeliveryListener {
 public:
  void Progress(const DeliveryEvent&) override {}
};

bool VelmoSend(const MsmtpAccount& account, const std::string& header) {
  const OutgoingMail& mail = Mail();
  const DeliveryJob::Message message{mail.Sender(), mail.Recipients(), header, mail.Body(),
                                     mail.QuotedPrintable()};
  const SecretText password(kPassword);
  Quiet quiet;
  return DeliveryJob(account.host, account.port, message, &account, &password).Run(quiet).Sent();
}

bool Succeeded(const std::vector<std::string>& argv) {
  return ChildProcess::Run(argv, std::chrono::seconds(30)).Succeeded();
}

// One server (with or without PIPELINING) behind its slow link, and the
// three clients' set-ups for it.
class SlowServer {
 public:
  SlowServer(const TestCertificates& certificates, bool pipelining)
      : fServer(Security(certificates, pipelining)),
        fProxy({"/usr/bin/python3", VELMO_SOURCE_DIR "/bench/delay_proxy.py", std::to_string(fServer.Port()),
                kDelayMs}),
        fPort(fProxy.ReadLine(std::chrono::seconds(20))),
        fFolder(certificates.Folder() + (pipelining ? "/pipelining" : "/plain")) {
    mkdir(fFolder.c_str(), 0700);
    const std::string account = "account a\nhost 127.0.0.1\nport " + fPort + "\ntls on\ntls_trust_file " +
                                certificates.CaFile() + "\nauth on\nuser " + kUser + "\nfrom " + kUser + "\n";
    fConfig = MsmtpConfig::FromText(account);
    std::ofstream(MsmtpFile()) << account << "password " << kPassword << "\n";
    chmod(MsmtpFile().c_str(), 0600);
    std::string body(Mail().Body());
    for (size_t at = 0; (at = body.find('\n', at)) != std::string::npos; at += 2) body.replace(at, 1, "\r\n");
    std::ofstream(MessageFile(), std::ios::binary) << Header() << body;
  }
  bool Ready() const { return fServer.Port() != 0 && !fPort.empty() && !fConfig.Accounts().empty(); }
  std::string Header() const { return Mail().Header(MessageStamp(1797925364, 0, "bench.slowlink")); }
  const MsmtpAccount& Account() const { return fConfig.Accounts().at(0); }
  std::string MsmtpFile() const { return fFolder + "/msmtprc"; }
  std::string MessageFile() const { return fFolder + "/message.eml"; }
  std::vector<std::string> Msmtp() const {
    return {"/bin/sh", "-c",
            "exec msmtp -C '" + MsmtpFile() + "' -a a " + kRecipient + " < '" + MessageFile() + "'"};
  }
  std::vector<std::string> Curl(const std::string& ca) const {
    return {"curl",
            "-s",
            "--ssl-reqd",
            "--cacert",
            ca,
            "--url",
            "smtp://127.0.0.1:" + fPort,
            "--mail-from",
            kUser,
            "--mail-rcpt",
            kRecipient,
            "--user",
            std::string(kUser) + ":" + kPassword,
            "--upload-file",
            MessageFile()};
  }

 private:
  static RealSmtpServer::Security Security(const TestCertificates& certificates, bool pipelining) {
    RealSmtpServer::Security security;
    security.certificate = certificates.ServerCertificate();
    security.key = certificates.ServerKey();
    security.user = kUser;
    security.password = kPassword;
    security.pipelining = pipelining;
    return security;
  }

  RealSmtpServer fServer;
  ChildProcess fProxy;
  std::string fPort;
  std::string fFolder;
  MsmtpConfig fConfig = MsmtpConfig::FromText("");
};

template <typename Send>
void Time(Samples* samples, int* failures, Send send) {
  const Clock::time_point start = Clock::now();
  if (!send()) (*failures)++;
  samples->AddMilliseconds(Clock::now() - start);
}

int Compare(const TestCertificates& certificates, bool pipelining, int rounds) {
  const SlowServer server(certificates, pipelining);
  if (!server.Ready()) {
    std::fprintf(stderr, "slowlink_bench: the server or the delaying link did not start\n");
    return 1;
  }
  const bool haveMsmtp = Succeeded({"msmtp", "--version"});
  Samples first, velmo, msmtp, curl;
  int failures = 0;
  Time(&first, &failures, [&] { return VelmoSend(server.Account(), server.Header()); });
  for (int i = 0; i < rounds; i++) {
    Time(&velmo, &failures, [&] { return VelmoSend(server.Account(), server.Header()); });
    if (haveMsmtp) Time(&msmtp, &failures, [&] { return Succeeded(server.Msmtp()); });
    Time(&curl, &failures, [&] { return Succeeded(server.Curl(certificates.CaFile())); });
  }
  const char* kind = pipelining ? "server with PIPELINING" : "server without PIPELINING";
  std::printf("%s, 50 ms round trip:\n", kind);
  std::printf("  velmo, the first send to this server: %s\n", first.Summary("ms").c_str());
  std::printf("  velmo  %s (a second send in the same run)\n", velmo.Summary("ms").c_str());
  if (haveMsmtp) std::printf("  msmtp  %s\n", msmtp.Summary("ms").c_str());
  else std::printf("  msmtp  not installed: skipped\n");
  std::printf("  curl   %s\n", curl.Summary("ms").c_str());
  const double faster = haveMsmtp ? std::min(msmtp.Median(), curl.Median()) : curl.Median();
  std::printf("  velmo / the faster of the others: %.2f (goal <= 1.00); failed sends: %d\n",
              velmo.Median() / faster, failures);
  std::printf("FIGURE|slow link, %s, a later send against the faster of msmtp and curl (ms)|%.1f|%.1f|1.0x\n",
              kind, velmo.Median(), faster);
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
  TestCertificates certificates;
  if (!certificates.Ready()) {
    std::fprintf(stderr, "slowlink_bench: no test certificates\n");
    return 1;
  }
  const int pipelined = Compare(certificates, true, rounds);
  const int plain = Compare(certificates, false, rounds);
  return pipelined | plain;
}
