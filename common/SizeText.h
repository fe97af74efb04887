// SPDX-License-Identifier: MIT
// A number of bytes as the form shows it: "512 bytes", "340 KiB",
// "1.2 MiB", "3.4 GiB" (binary units, one decimal below ten).
#pragma once

#include "platform/support/BString.h"

BString SizeText(uint64 bytes);
