// SPDX-License-Identifier: MIT
#include "platform/interface/BAlert.h"

#include <memory>

#include "platform/interface/qt/AlertPeer.h"

// Collects the labels that are present, in order, and passes them on to be shown. Given "A", null
// and "C", the list is A, C, so C is button 1 and not 2.
BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
               const char* button2, button_width, alert_type type)
    : fTitle(title), fText(text), fType(type) {
  for (const char* label : {button0, button1, button2}) {
    if (label) fButtons.emplace_back(label);
  }
}

int32 BAlert::Go() {
  // Owns the alert from here on, so it is deleted on return and the caller must not use it again.
  std::unique_ptr<BAlert> self(this);
  std::vector<std::string> buttons;
  for (const BString& label : fButtons) buttons.push_back(label.Std());
  return AlertPeer::Run(fTitle.Std(), fText.Std(), buttons, fType);
}
