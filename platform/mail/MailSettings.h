// SPDX-License-Identifier: MIT
// The system's own mail settings, for the compose form's first texts: on
// this platform the default account of the user's msmtp configuration
// (MsmtpConfig.h). The file is read at every call.
#pragma once

#include <cstddef>

#include "platform/support/SupportDefs.h"

// Room for one address or host name, with its terminating NUL.
inline constexpr size_t B_MAIL_TEXT_LENGTH = 256;

// A mail account as the compose form sees it.
struct mail_pop_account {
  // The address replies should go to (the account's "from"), NUL-terminated.
  char reply_to[B_MAIL_TEXT_LENGTH];
};

// Fills `*account` with the account at `index`; index 0 is the default
// account, the only one there is. On success reply_to holds the address.
// B_BAD_VALUE for a null account, B_BAD_INDEX for another index,
// B_NAME_NOT_FOUND when there is no configured sender, B_BUFFER_OVERFLOW
// when it does not fit; on failure reply_to is "".
status_t get_pop_account(mail_pop_account* account, int32 index = 0);

// Copies the SMTP host name into `buffer`, which the caller owns and which
// must hold B_MAIL_TEXT_LENGTH bytes; never more is written. B_BAD_VALUE
// for a null buffer, B_NAME_NOT_FOUND when no host is configured,
// B_BUFFER_OVERFLOW when the name does not fit; on failure the buffer
// holds "".
status_t get_smtp_host(char* buffer);

// Stores in `*port` the TCP port of the SMTP server: the default
// account's port as msmtp uses it (MsmtpAccount::EffectivePort), or 25
// when there is no account. B_BAD_VALUE for a null port, B_NAME_NOT_FOUND
// when there is no account (the port is still 25), else B_OK.
status_t get_smtp_port(uint16* port);
