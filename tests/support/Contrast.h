// SPDX-License-Identifier: MIT
// WCAG 2's contrast ratio between two sRGB colours (0xRRGGBB): from 1 (the
// same) to 21 (black on white); text is readable from 4.5.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// WCAG's least contrast for text.
inline constexpr double kReadableContrast = 4.5;

// The relative luminance of an sRGB colour.
inline double RelativeLuminance(uint32_t rgb) {
  const auto linear = [](uint32_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(rgb >> 16 & 0xff) + 0.7152 * linear(rgb >> 8 & 0xff) + 0.0722 * linear(rgb & 0xff);
}

inline double ContrastRatio(uint32_t one, uint32_t other) {
  const double a = RelativeLuminance(one), b = RelativeLuminance(other);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
