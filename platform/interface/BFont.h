// SPDX-License-Identifier: MIT
// A font as views take it: the system's plain face or its fixed-width
// face (every character as wide as the next), at a size in pixels.
#pragma once

#include "platform/support/SupportDefs.h"

// What SetFont takes from a font.
enum : uint32 {
  B_FONT_FAMILY_AND_STYLE = 1u << 0,
  B_FONT_SIZE = 1u << 1,
  B_FONT_ALL = 0xff,
};

class BFont {
 public:
  constexpr BFont(bool fixed, float size) : fFixed(fixed), fSize(size) {}

  bool IsFixed() const { return fFixed; }
  float Size() const { return fSize; }

 private:
  bool fFixed;
  float fSize;
};

// The system's fixed-width font at the platform's default size (12).
extern const BFont* const be_fixed_font;
