// SPDX-License-Identifier: MIT
// Dates and sizes in the locale that the environment names, in UTC. The
// German and French cases need their locales (scripts/setup-deps.sh makes
// them) and skip without.
#include "platform/support/LocaleFormat.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

using LocaleFormat::DateStyle;

// 2026-12-22 09:30:05 UTC.
constexpr time_t kWhen = 1797931805;

// Formatting here depends on process-wide environment variables, so each test starts from a fixed
// time zone and no locale at all, then sets only the variables it is about.
class LocaleFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    // The C library takes up a changed TZ at tzset; local times then equal the UTC time in kWhen.
    tzset();
    ClearLocale();
  }
  static void ClearLocale() {
    // LC_ALL outranks the LC_ variables, and these outrank LANG, so one left over from the shell
    // would hide the variable a test sets.
    for (const char* name : {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LANG"}) unsetenv(name);
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }

  static bool Installed(const char* name) {
    // newlocale yields a null locale for a name it cannot load. It leaves the current locale of
    // the process alone, and a locale it does make must be freed.
    locale_t locale = newlocale(LC_ALL_MASK, name, locale_t(0));
    if (locale == locale_t(0)) return false;
    freelocale(locale);
    return true;
  }
};

struct Case {
  const char* variable;
  const char* locale;
  const char* minutes;
  const char* seconds;
  const char* size;  // of 1.2 MiB
  bool installed;    // the locale must be installed for the case
};

// Date and number follow separate variables: with LC_TIME alone German the date turns to
// "22.12.2026" while the size keeps its point, and with LC_NUMERIC alone French only the comma
// changes. An unknown name falls back to the default forms.
TEST_F(LocaleFormatTest, DatesAndSizesFollowTheLocaleAndStayAsTheyWereInCAndEnglish) {
  const Case cases[] = {
      {"LANG", nullptr, "2026-12-22 09:30", "12/22/26 09:30:05", "1.2 MiB", false},
      {"LC_ALL", "C", "2026-12-22 09:30", "12/22/26 09:30:05", "1.2 MiB", false},
      {"LC_ALL", "POSIX", "2026-12-22 09:30", "12/22/26 09:30:05", "1.2 MiB", false},
      {"LANG", "C.UTF-8", "2026-12-22 09:30", "12/22/26 09:30:05", "1.2 MiB", false},
      {"LANG", "xx_YY.UTF-8", "2026-12-22 09:30", "12/22/26 09:30:05", "1.2 MiB", false},
      {"LC_ALL", "de_DE.UTF-8", "22.12.2026 09:30", "22.12.2026 09:30:05", "1,2 MiB", true},
      {"LANG", "de_DE.UTF-8", "22.12.2026 09:30", "22.12.2026 09:30:05", "1,2 MiB", true},
      {"LC_TIME", "de_DE.UTF-8", "22.12.2026 09:30", "22.12.2026 09:30:05", "1.2 MiB", true},
      {"LC_NUMERIC", "fr_FR.UTF-8", "2026-12-22 09:30", "12/22/26 09:30:05", "1,2 MiB", true},
      {"LC_ALL", "fr_FR.UTF-8", "22/12/2026 09:30", "22/12/2026 09:30:05", "1,2 MiB", true},
  };
  for (const Case& c : cases) {
    // Without this, LC_ALL=POSIX from one row would still outrank LANG in the next.
    ClearLocale();
    if (c.locale) setenv(c.variable, c.locale, 1);
    if (c.installed && !Installed(c.locale)) {
      std::cout << "[  SKIPPED ] " << c.locale << " is not installed (scripts/setup-deps.sh makes it)\n";
      // Only this row is passed over; GTEST_SKIP would end the whole test.
      continue;
    }
    const std::string where = std::string(c.variable) + "=" + (c.locale ? c.locale : "(none)");
    EXPECT_EQ(LocaleFormat::DateTime(kWhen, DateStyle::kMinutes), c.minutes) << where;
    EXPECT_EQ(LocaleFormat::DateTime(kWhen, DateStyle::kSeconds), c.seconds) << where;
    // 1258291 / 1048576 is just under 1.2 and rounds to it.
    EXPECT_EQ(LocaleFormat::SizeText(1258291), c.size) << where;
  }
}

// An English locale keeps the program's own forms, installed or not.
TEST_F(LocaleFormatTest, EnglishKeepsTheMenusIsoDate) {
  setenv("LANG", "en_GB.UTF-8", 1);
  EXPECT_EQ(LocaleFormat::DateTime(kWhen, DateStyle::kMinutes), "2026-12-22 09:30");
  EXPECT_EQ(LocaleFormat::SizeText(1258291), "1.2 MiB");
}

TEST_F(LocaleFormatTest, SizesInBinaryUnits) {
  // The pairs sit on either side of a rounding step. 10188 / 1024 is 9.949, shown as 9.9, while
  // 10189 gives 9.9502, which rounds to ten and so loses its decimal. 1048063 is 1023.499 KiB, but
  // 1048064 is 1023.5, which would round to 1024 and moves up to "1.0 MiB". TiB is the last unit,
  // so larger sizes just grow in digits.
  const struct {
    uint64 bytes;
    const char* text;
  } cases[] = {
      {0, "0 bytes"},
      {1, "1 byte"},
      {512, "512 bytes"},
      {1023, "1023 bytes"},
      {1024, "1.0 KiB"},
      {1536, "1.5 KiB"},
      {10188, "9.9 KiB"},
      {10189, "10 KiB"},
      {340 * 1024, "340 KiB"},
      {1048063, "1023 KiB"},
      {1048064, "1.0 MiB"},
      {1048575, "1.0 MiB"},
      {4u << 20, "4.0 MiB"},
      {32u << 20, "32 MiB"},
      {uint64(3.4 * (1u << 30)), "3.4 GiB"},
      {uint64(5000) << 40, "5000 TiB"},
      {~uint64(0), "16777216 TiB"},
  };
  for (const auto& c : cases) EXPECT_EQ(LocaleFormat::SizeText(c.bytes), c.text) << c.bytes;
}

}  // namespace
