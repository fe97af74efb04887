// SPDX-License-Identifier: MIT
// A push button: a press sends its message to its target.
#pragma once

#include "platform/interface/BControl.h"

class ButtonPeer;

class BButton : public BControl {
 public:
  // Takes ownership of `message` (may be null: the press sends nothing).
  BButton(BRect frame, const char* name, const char* label, BMessage* message,
          uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

  void SetLabel(const char* label) override;
  // Makes the button its window's default (or no longer): Return pressed
  // anywhere in the window that the focused control does not take (a
  // one-line field does not) presses it, and it is drawn as the default.
  // One default per window is meant; of several, the first added wins.
  void MakeDefault(bool flag = true);
  bool IsDefault() const { return fDefault; }
  // Widens a button in a window to the left until its label shows whole
  // with the room a button draws around it (a translated label may be
  // longer than the frame laid out for the English one). Returns how far
  // the left edge moved: 0 when the label fits, or the button is in no
  // window. Waits for the display.
  float WidenToLabel();

 protected:
  std::unique_ptr<ViewPeer> MakePeer(ViewPeer* parent) override;

 private:
  ButtonPeer* Peer() const;

  bool fDefault = false;
};
