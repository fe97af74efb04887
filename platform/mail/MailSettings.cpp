// SPDX-License-Identifier: MIT
#include "platform/mail/MailSettings.h"

#include <cstring>
#include <string>

#include "platform/mail/MsmtpConfig.h"

namespace {

// Copies `text` into a buffer of B_MAIL_TEXT_LENGTH bytes, or "" on failure.
status_t CopyOut(const std::string& text, char* buffer) {
  buffer[0] = '\0';
  if (text.empty()) return B_NAME_NOT_FOUND;
  // 255 bytes still fit; 256 would leave no room for the NUL.
  if (text.size() >= B_MAIL_TEXT_LENGTH) return B_BUFFER_OVERFLOW;
  memcpy(buffer, text.c_str(), text.size() + 1);
  return B_OK;
}

}  // namespace

status_t get_pop_account(mail_pop_account* account, int32 index) {
  if (account == nullptr) return B_BAD_VALUE;
  // Cleared before the index check, so B_BAD_INDEX leaves "" too.
  account->reply_to[0] = '\0';
  if (index != 0) return B_BAD_INDEX;
  // The temporary configuration lives until CopyOut returns, so the reference from From() stays
  // valid during the copy.
  return CopyOut(MsmtpConfig().From(), account->reply_to);
}

status_t get_smtp_host(char* buffer) {
  if (buffer == nullptr) return B_BAD_VALUE;
  return CopyOut(MsmtpConfig().Host(), buffer);
}

status_t get_smtp_port(uint16* port) {
  if (port == nullptr) return B_BAD_VALUE;
  // A named object, so that the port and the account check come from one reading of the file.
  MsmtpConfig config;
  *port = config.Port();
  return config.Accounts().empty() ? B_NAME_NOT_FOUND : B_OK;
}
