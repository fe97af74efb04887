// SPDX-License-Identifier: MIT
// Dates, times and sizes as the user's locale writes them: the locale
// that LC_ALL, else LC_TIME (for dates) or LC_NUMERIC (for sizes), else
// LANG names, as the display's start takes it for the process. Under C or
// POSIX, with none set, in an English locale or in one that is not
// installed, the texts are the forms below marked C, as they always were;
// in another installed locale a date takes that locale's order and
// separators and a size its decimal sign.
//
// Nothing here reads or changes the process's locale; every function may
// be called from any thread.
#pragma once

#include <ctime>
#include <string>

#include "platform/support/SupportDefs.h"

namespace LocaleFormat {

enum class DateStyle {
  // A date and time to the minute, for a menu. Under C and English
  // "2026-12-22 09:30"; German "22.12.2026 09:30", French "22/12/2026 09:30".
  kMinutes,
  // The locale's short date and its time with seconds (strftime's
  // "%x %X"): C's "12/22/26 09:30:00", German "22.12.2026 09:30:00".
  kSeconds,
};

// `when` in local time (TZ), in `style`; empty when it has no local time.
std::string DateTime(time_t when, DateStyle style);

// A number of bytes for the user to read, in binary units: "0 bytes",
// "1 byte", "512 bytes", "340 KiB", "1.2 MiB", "3.4 GiB" (one decimal
// below ten units, none from ten on; TiB past that, however many); in a
// German or French locale "1,2 MiB".
std::string SizeText(uint64 bytes);

}  // namespace LocaleFormat
