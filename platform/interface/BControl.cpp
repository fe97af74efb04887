// SPDX-License-Identifier: MIT
#include "platform/interface/BControl.h"

#include "platform/interface/BWindow.h"

// Joins a view to an invoker: a use reported by the peer reaches PeerInvoked, which invokes the
// message. The target starts out null because no window is known yet; JoinedWindow then supplies
// the window as the default.
BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message, uint32 resizingMode,
                   uint32 flags)
    : BView(frame, name, resizingMode, flags), BInvoker(message, nullptr), fLabel(label) {}

void BControl::SetLabel(const char* label) { fLabel.SetTo(label); }

void BControl::JoinedWindow() { SetDefaultTarget(Window(), Window()); }

void BControl::PeerInvoked(BMessage*) { Invoke(); }

std::string BControl::AccessibleName() const {
  std::string words = LabelWords(Label());
  return words.empty() ? BView::AccessibleName() : words;
}
