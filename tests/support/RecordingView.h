// SPDX-License-Identifier: MIT
// A view that records the messages that reach it, and on which thread.
#pragma once

#include "platform/interface/BView.h"
#include "tests/support/Inbox.h"

class RecordingView : public BView {
 public:
  RecordingView(BRect frame, const char* name, uint32 mode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
                uint32 flags = B_WILL_DRAW)
      : BView(frame, name, mode, flags) {}
  void MessageReceived(BMessage* message) override;
  Inbox inbox;
};
