// SPDX-License-Identifier: MIT
#include "platform/interface/BFont.h"

namespace {
// Backs be_fixed_font with a compile-time constant, so static initialisers elsewhere can already
// use it.
constexpr BFont kFixedFont(true, 12.0f);
}  // namespace

const BFont* const be_fixed_font = &kFixedFont;
