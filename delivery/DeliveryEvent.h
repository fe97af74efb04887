// SPDX-License-Identifier: MIT
// One moment of a delivery as a window shows it: a step of the
// conversation beginning, in the words of the status bar.
#pragma once

#include <string>

struct DeliveryEvent {
  enum Kind {
    // One of the steps of every send ("Resolving host", "Connecting
    // host", "HELO" or "EHLO", "MAIL FROM", "RCPT TO", "DATA", "QUIT"):
    // a progress bar moves on by one step.
    kStep,
    // A part of the current step ("STARTTLS", the second "EHLO",
    // "AUTH"): the bar stays where it is.
    kDetail,
  };

  Kind kind = kStep;
  std::string text;      // the status text; "" for every step today
  std::string trailing;  // the step's name, as above
};
