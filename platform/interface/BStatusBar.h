// SPDX-License-Identifier: MIT
// A progress bar with texts: the label and the text on the left, the
// trailing text and the trailing label on the right, above a bar that
// fills by CurrentValue() out of MaxValue() (100 by default). Null texts
// are empty.
#pragma once

#include "platform/interface/BView.h"

class StatusBarPeer;
struct StatusBarState;

class BStatusBar : public BView {
 public:
  BStatusBar(BRect frame, const char* name, const char* label = nullptr, const char* trailingLabel = nullptr);

  // Value back to 0, both texts cleared, the labels set.
  void Reset(const char* label = nullptr, const char* trailingLabel = nullptr);
  // Adds `delta` to the value (kept within 0 and the maximum) and
  // replaces the text and the trailing text.
  void Update(float delta, const char* text = nullptr, const char* trailingText = nullptr);
  // Replaces the label; the value, the colour and the other texts stay.
  void SetLabel(const char* label);
  void SetText(const char* text);
  void SetTrailingText(const char* text);
  void SetMaxValue(float max);
  // Alpha is ignored: the bar is drawn opaque.
  void SetBarColor(rgb_color color);

  float CurrentValue() const { return fValue; }
  float MaxValue() const { return fMax; }
  rgb_color BarColor() const { return fBarColor; }
  const char* Label() const { return fLabel.String(); }
  const char* TrailingLabel() const { return fTrailingLabel.String(); }
  const char* Text() const { return fText.String(); }
  const char* TrailingText() const { return fTrailingText.String(); }

 protected:
  std::unique_ptr<ViewPeer> MakePeer(ViewPeer* parent) override;
  // The label's words, or the view's name's when there is no label.
  std::string AccessibleName() const override;

 private:
  StatusBarPeer* Peer() const;
  StatusBarState State() const;
  void Push() const;

  BString fLabel;
  BString fTrailingLabel;
  BString fText;
  BString fTrailingText;
  float fValue = 0;
  float fMax = 100;
  rgb_color fBarColor = make_color(50, 150, 255);
};
