// SPDX-License-Identifier: MIT
// A line of text that the user reads and does not edit: a caption.
#pragma once

#include "platform/interface/BFont.h"
#include "platform/interface/BView.h"

class StringViewPeer;

class BStringView : public BView {
 public:
  // `text` may be null (empty).
  BStringView(BRect frame, const char* name, const char* text,
              uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW);

  void SetText(const char* text);
  const char* Text() const { return fText.String(); }
  // Takes the parts of `font` that `mask` names (B_FONT_ALL: every part);
  // a line in the fixed-width font lines up with a list's rows in it.
  void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);

 protected:
  std::unique_ptr<ViewPeer> MakePeer(ViewPeer* parent) override;
  // The text's words, or the view's name's when there is no text.
  std::string AccessibleName() const override;

 private:
  StringViewPeer* Peer() const;

  BString fText;
  BFont fFont{false, 12.0f};
  bool fFontSet = false;  // else the platform's default face
};
