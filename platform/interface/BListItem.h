// SPDX-License-Identifier: MIT
// One row of a list view. The list shows what ShownText gives; after a
// change to an item, the list's InvalidateItem shows it anew.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

class BListItem {
 public:
  // `outlineLevel` 0 is the top level; an outline list indents and folds
  // by it, a plain list only keeps it.
  explicit BListItem(uint32 outlineLevel = 0, bool expanded = true);
  virtual ~BListItem();

  uint32 OutlineLevel() const { return fOutlineLevel; }
  bool IsExpanded() const { return fExpanded; }

  // The row's text, as UTF-8.
  virtual std::string ShownText() const = 0;

 private:
  uint32 fOutlineLevel;
  bool fExpanded;
};
