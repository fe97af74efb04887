// SPDX-License-Identifier: MIT
// Turns a POSIX errno value into the platform's status code.
#pragma once

#include "platform/support/SupportDefs.h"

// The status for `error` (an errno value): ENOENT is B_ENTRY_NOT_FOUND,
// EACCES and EPERM B_PERMISSION_DENIED, and so on; an errno without a
// closer status gives B_ERROR.
status_t status_from_errno(int error);
