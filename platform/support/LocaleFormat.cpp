// SPDX-License-Identifier: MIT
#include "platform/support/LocaleFormat.h"

#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "platform/support/Translation.h"

namespace LocaleFormat {

namespace {

// The name of the locale that `category` (such as "LC_TIME") is set to,
// as setlocale takes it from the environment.
std::string LocaleNameOf(const char* category) {
  for (const char* name : {"LC_ALL", category, "LANG"}) {
    const char* value = getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

// Whether the locale `name` keeps the program's own forms.
bool KeepsOwnForms(const std::string& name) {
  const std::string_view language = std::string_view(name).substr(0, name.find_first_of("_.@"));
  return language == "C" || language == "POSIX" || language == "en";
}

// The locale `name` for the categories of `mask`, or C's where it is not
// installed.
class Locale {
 public:
  Locale(const std::string& name, int mask)
      : fLocale(newlocale(mask, name.c_str(), locale_t(0))), fInstalled(fLocale != locale_t(0)) {
    if (!fInstalled) fLocale = newlocale(mask, "C", locale_t(0));
  }
  ~Locale() { freelocale(fLocale); }
  Locale(const Locale&) = delete;
  Locale& operator=(const Locale&) = delete;
  locale_t Get() const { return fLocale; }
  // Whether the locale named is installed (else this is C's).
  bool Installed() const { return fInstalled; }

 private:
  locale_t fLocale;
  bool fInstalled;
};

}  // namespace

std::string DateTime(time_t when, DateStyle style) {
  struct tm local;
  if (localtime_r(&when, &local) == nullptr) return std::string();
  const std::string name = LocaleNameOf("LC_TIME");
  const Locale locale(name, LC_TIME_MASK);
  const bool own = KeepsOwnForms(name) || !locale.Installed();
  const char* format = style == DateStyle::kSeconds ? "%x %X" : own ? "%Y-%m-%d %H:%M" : "%x %H:%M";
  char text[128] = "";
  strftime_l(text, sizeof text, format, &local, locale.Get());
  return text;
}

std::string SizeText(uint64 bytes) {
  if (bytes < 1024)
    return Format(TN("%llu byte", "%llu bytes", bytes), static_cast<unsigned long long>(bytes));
  static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
  double value = double(bytes) / 1024;
  size_t unit = 0;
  // A value that would show as "1024" goes up a unit.
  while (value >= 1023.5 && unit + 1 < std::size(kUnits)) {
    value /= 1024;
    unit++;
  }
  const std::string units = std::string(" ") + kUnits[unit];
  if (value >= 9.95) return std::to_string(std::llround(value)) + units;
  // Whole tenths, so that the process's own locale (which printf follows)
  // plays no part.
  const long long tenths = std::llround(value * 10);
  const std::string name = LocaleNameOf("LC_NUMERIC");
  const Locale locale(KeepsOwnForms(name) ? std::string("C") : name, LC_NUMERIC_MASK);
  return std::to_string(tenths / 10) + nl_langinfo_l(RADIXCHAR, locale.Get()) + std::to_string(tenths % 10) +
         units;
}

}  // namespace LocaleFormat
