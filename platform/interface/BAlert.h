// SPDX-License-Identifier: MIT
// A modal box with a title, a text and up to three buttons. Made with
// new; Go() shows it, waits for a press and deletes it. From a looper
// thread Go() blocks that thread only: the display stays live and other
// windows keep painting. The last button is the default one and answers
// Return. The kinds look different (stop, warning and info icons).
#pragma once

#include <vector>

#include "platform/interface/InterfaceDefs.h"
#include "platform/support/BString.h"

class BAlert {
 public:
  // `button1` and `button2` may be null (absent). `width` is accepted;
  // buttons are as wide as their labels need.
  BAlert(const char* title, const char* text, const char* button0, const char* button1 = nullptr,
         const char* button2 = nullptr, button_width width = B_WIDTH_AS_USUAL,
         alert_type type = B_INFO_ALERT);

  // Shows the alert and returns the index of the button pressed (0 is the
  // first), or -1 when the display ended first or a quit request for the
  // calling looper dismissed it. Deletes the alert.
  int32 Go();

  const char* Title() const { return fTitle.String(); }
  const char* Text() const { return fText.String(); }
  alert_type Type() const { return fType; }

 private:
  BString fTitle;
  BString fText;
  std::vector<BString> fButtons;
  alert_type fType;
};
