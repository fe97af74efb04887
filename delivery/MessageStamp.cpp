// SPDX-License-Identifier: MIT
#include "delivery/MessageStamp.h"

#include <cstdio>
#include <ctime>
#include <random>

namespace {

// One slot for the whole process, built on first use; Now() reads it and Fix() replaces it. While
// it is empty, Now() asks the clock.
std::optional<MessageStamp>& FixedStamp() {
  static std::optional<MessageStamp> fixed;
  return fixed;
}

}  // namespace

MessageStamp::MessageStamp(int64_t seconds, int32_t zoneOffset, std::string unique)
    : fSeconds(seconds), fZoneOffset(zoneOffset), fUnique(std::move(unique)) {}

MessageStamp MessageStamp::Now() {
  if (FixedStamp()) return *FixedStamp();
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  std::random_device source;
  // The cast comes before the shift because shifting a 32-bit value by 32 is undefined; the second
  // draw fills the low half.
  const uint64_t random = uint64_t(source()) << 32 | source();
  char unique[64];
  // Fourteen digits, a dot and sixteen hex digits make 31 characters for a four-digit year, and
  // all of them are allowed in a dot-atom.
  snprintf(unique, sizeof unique, "%04d%02d%02d%02d%02d%02d.%016llx", local.tm_year + 1900, local.tm_mon + 1,
           local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<unsigned long long>(random));
  return MessageStamp(now, int32_t(local.tm_gmtoff), unique);
}

void MessageStamp::Fix(std::optional<MessageStamp> stamp) { FixedStamp() = std::move(stamp); }

// The local time is the UTC time of the moment moved by the offset, so
// the text depends on nothing but the stamp.
std::string MessageStamp::DateText() const {
  // Fixed English names, indexed by tm_wday (0 is Sunday) and tm_mon (0 is January), keep the text
  // independent of the locale.
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const time_t shifted = time_t(fSeconds + fZoneOffset);
  tm civil{};
  gmtime_r(&shifted, &civil);
  // The sign is dropped before dividing and printed separately: -12600 seconds gives 210 minutes,
  // written as -0330.
  const int32_t minutes = (fZoneOffset < 0 ? -fZoneOffset : fZoneOffset) / 60;
  char text[64];
  snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02d%02d", kDays[civil.tm_wday],
           civil.tm_mday, kMonths[civil.tm_mon], civil.tm_year + 1900, civil.tm_hour, civil.tm_min,
           civil.tm_sec, fZoneOffset < 0 ? '-' : '+', int(minutes / 60), int(minutes % 60));
  return text;
}
