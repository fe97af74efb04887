// SPDX-License-Identifier: MIT
// The line that shows one server in the configuration window's list:
// the nickname in a column of 10 characters, two spaces, then host:port.
#pragma once

#include "platform/support/BString.h"

// nickname and host are only read. Widths count UTF-8 characters, not
// bytes: a nickname of more than 10 keeps its first 8 and gains "..", a
// shorter one is padded with spaces on the right. The port is written in
// decimal with its sign.
BString MakeListString(const BString* nickname, const BString* host, int32 port);
