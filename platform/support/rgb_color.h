// SPDX-License-Identifier: MIT
// A colour as red, green, blue and alpha bytes.
#pragma once

#include "platform/support/SupportDefs.h"

struct rgb_color {
  uint8 red = 0;
  uint8 green = 0;
  uint8 blue = 0;
  uint8 alpha = 255;

  constexpr bool operator==(const rgb_color&) const = default;
};

constexpr rgb_color make_color(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255) {
  return rgb_color{red, green, blue, alpha};
}
