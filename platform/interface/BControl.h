// SPDX-License-Identifier: MIT
// A view the user operates that sends a message when used: the base of
// buttons, text controls and check boxes. Without an explicit target its
// message goes to its window (resolved when it joins one).
#pragma once

#include "platform/app/BInvoker.h"
#include "platform/interface/BView.h"

class BControl : public BView, public BInvoker {
 public:
  // `label` may be null; the control takes ownership of `message` (may be null).
  BControl(BRect frame, const char* name, const char* label, BMessage* message, uint32 resizingMode,
           uint32 flags);

  virtual void SetLabel(const char* label);
  const char* Label() const { return fLabel.String(); }

 protected:
  void JoinedWindow() override;
  // The user used the control: sends its message (on the window's thread).
  void PeerInvoked(BMessage* report) override;
  // The label's words, or the view's name's when there is no label.
  std::string AccessibleName() const override;

 private:
  BString fLabel;
};
