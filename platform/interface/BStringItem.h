// SPDX-License-Identifier: MIT
// A list row that shows a line of text (UTF-8).
#pragma once

#include "platform/interface/BListItem.h"
#include "platform/support/BString.h"

class BStringItem : public BListItem {
 public:
  // `text` may be null (empty).
  explicit BStringItem(const char* text, uint32 outlineLevel = 0, bool expanded = true);

  void SetText(const char* text);
  const char* Text() const { return fText.String(); }

  std::string ShownText() const override;

 private:
  BString fText;
};
