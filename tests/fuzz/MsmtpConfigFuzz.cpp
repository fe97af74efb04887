// SPDX-License-Identifier: MIT
// Feeds arbitrary file contents to the msmtp configuration reader, as the
// user's ~/.msmtprc may hold anything. It must never crash or read out of
// bounds, and what it gives obeys the rules a send relies on: no value
// spans two lines, every account has a name, a port is never 0 once
// msmtp's defaults apply, and an account that Find returns is one of the
// accounts, with the host asked for.
#include <strings.h>

#include <cstdlib>
#include <string>

#include "platform/mail/MsmtpConfig.h"

namespace {
void Check(bool holds) {
  if (!holds) abort();
}

// Lines end at LF; a CR inside a line is a character of its value.
bool OnOneLine(const std::string& text) { return text.find('\n') == std::string::npos; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  const MsmtpConfig config = MsmtpConfig::FromText(file, MsmtpConfig::Passwords::kRead);
  for (const MsmtpAccount& account : config.Accounts()) {
    Check(!account.name.empty());
    for (const std::string* value :
         {&account.name, &account.host, &account.from, &account.user, &account.tlsTrustFile,
          &account.passwordEval, &account.tlsFingerprint, &account.domain})
      Check(OnOneLine(*value));
    Check(account.EffectivePort() != 0);
    const MsmtpAccount* found = config.Find(account.host, account.EffectivePort());
    Check(found != nullptr && strcasecmp(found->host.c_str(), account.host.c_str()) == 0);
  }
  Check(OnOneLine(config.From()) && OnOneLine(config.Host()));
  Check(config.Port() != 0);
  return 0;
}
