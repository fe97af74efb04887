// SPDX-License-Identifier: MIT
#include "platform/interface/BStringItem.h"

// Keeps a list row's text in a BString and returns it from ShownText as a separate std::string.
BStringItem::BStringItem(const char* text, uint32 outlineLevel, bool expanded)
    : BListItem(outlineLevel, expanded), fText(text) {}

void BStringItem::SetText(const char* text) { fText.SetTo(text); }

std::string BStringItem::ShownText() const { return fText.Std(); }
