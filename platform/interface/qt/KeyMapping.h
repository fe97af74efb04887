// SPDX-License-Identifier: MIT
// The platform's keys as Qt key sequences, for menu shortcuts and window
// shortcuts alike.
#pragma once

#include <QKeySequence>
#include <QList>

#include "platform/support/SupportDefs.h"

class KeyMapping {
 public:
  // The sequences for `key` (a character, any letter case matching, or
  // B_RETURN, B_ESCAPE, B_TAB) with exactly `modifiers` (B_COMMAND_KEY is
  // Ctrl, B_OPTION_KEY Alt, B_CONTROL_KEY the Meta key, B_SHIFT_KEY
  // Shift). B_RETURN gives both Return keys (the main and the keypad
  // one). Empty for key 0.
  static QList<QKeySequence> Sequences(uint32 key, uint32 modifiers);
};
