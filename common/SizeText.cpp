// SPDX-License-Identifier: MIT
#include "common/SizeText.h"

#include <cstdio>
#include <iterator>

#include "platform/support/Translation.h"

// Divides by 1024 until the number suits its unit, stopping at TiB; 1536 bytes give "1.5 KiB".
BString SizeText(uint64 bytes) {
  if (bytes < 1024)
    return BString(
        Format(TN("%llu byte", "%llu bytes", bytes), static_cast<unsigned long long>(bytes)).c_str());
  static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
  double value = double(bytes) / 1024;
  size_t unit = 0;
  // A value that would show as "1024" goes up a unit.
  while (value >= 1023.5 && unit + 1 < std::size(kUnits)) {
    value /= 1024;
    unit++;
  }
  char text[32];
  // One decimal would turn 9.97 into "10.0", so from 9.95 the value prints whole, as "10".
  snprintf(text, sizeof text, value < 9.95 ? "%.1f %s" : "%.0f %s", value, kUnits[unit]);
  return BString(text);
}
