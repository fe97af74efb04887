// SPDX-License-Identifier: MIT
#include "platform/interface/BStatusBar.h"

#include <algorithm>

#include "platform/interface/qt/StatusBarPeer.h"

// Keeps the texts, value, maximum and colour of a progress bar and hands them to its peer as one
// state. The setters store first and then call Push, which does nothing while there is no peer.
// MakePeer passes the state as it stands, so earlier changes still show.
BStatusBar::BStatusBar(BRect frame, const char* name, const char* label, const char* trailingLabel)
    : BView(frame, name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW),
      fLabel(label),
      fTrailingLabel(trailingLabel) {}

void BStatusBar::Reset(const char* label, const char* trailingLabel) {
  fLabel.SetTo(label);
  fTrailingLabel.SetTo(trailingLabel);
  fText.SetTo("");
  fTrailingText.SetTo("");
  fValue = 0;
  Push();
}

void BStatusBar::Update(float delta, const char* text, const char* trailingText) {
  // Overshoot is not remembered: 95 plus 10 out of 100 gives 100, and a later -10 gives 90.
  fValue = std::clamp(fValue + delta, 0.0f, fMax);
  fText.SetTo(text);
  fTrailingText.SetTo(trailingText);
  Push();
}

void BStatusBar::SetLabel(const char* label) {
  fLabel.SetTo(label);
  Push();
}

void BStatusBar::SetText(const char* text) {
  fText.SetTo(text);
  Push();
}

void BStatusBar::SetTrailingText(const char* text) {
  fTrailingText.SetTo(text);
  Push();
}

void BStatusBar::SetMaxValue(float max) {
  // std::clamp in Update needs an upper bound no lower than 0. Lowering the maximum from 100 to 50
  // pulls a value of 80 down to 50, and raising it again does not restore it.
  fMax = std::max(max, 0.0f);
  fValue = std::min(fValue, fMax);
  Push();
}

void BStatusBar::SetBarColor(rgb_color color) {
  fBarColor = color;
  Push();
}

std::unique_ptr<ViewPeer> BStatusBar::MakePeer(ViewPeer* parent) {
  return std::make_unique<StatusBarPeer>(parent, Identity(), State());
}

std::string BStatusBar::AccessibleName() const {
  std::string words = LabelWords(Label());
  return words.empty() ? BView::AccessibleName() : words;
}

StatusBarPeer* BStatusBar::Peer() const { return static_cast<StatusBarPeer*>(BView::Peer()); }

StatusBarState BStatusBar::State() const {
  // Filled by position, with the trailing text ahead of the trailing label; swapped strings would
  // still compile.
  return StatusBarState{fLabel.Std(), fText.Std(), fTrailingText.Std(), fTrailingLabel.Std(), fValue,
                        fMax,         fBarColor};
}

void BStatusBar::Push() const {
  if (!Peer()) return;
  Peer()->SetState(State());
}
