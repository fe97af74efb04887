// SPDX-License-Identifier: MIT
#include "platform/mail/MsmtpAccount.h"

namespace {

constexpr uint16 kSmtpPort = 25;          // SMTP's well-known port
constexpr uint16 kSubmissionsPort = 465;  // RFC 8314 7.3: submission over TLS

}  // namespace

uint16 MsmtpAccount::EffectivePort() const {
  if (port != 0) return port;
  return ImplicitTls() ? kSubmissionsPort : kSmtpPort;
}
