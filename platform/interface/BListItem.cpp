// SPDX-License-Identifier: MIT
#include "platform/interface/BListItem.h"

// Stores the outline level and expanded state; subclasses supply the row's text.
BListItem::BListItem(uint32 outlineLevel, bool expanded) : fOutlineLevel(outlineLevel), fExpanded(expanded) {}

BListItem::~BListItem() = default;
