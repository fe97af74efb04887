// SPDX-License-Identifier: MIT
// A line between groups of menu items; it cannot be picked.
#pragma once

#include "platform/interface/BMenuItem.h"

class BSeparatorItem : public BMenuItem {
 public:
  BSeparatorItem() : BMenuItem("", nullptr) {}
  bool IsSeparator() const override { return true; }
};
