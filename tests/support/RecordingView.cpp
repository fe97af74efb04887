// SPDX-License-Identifier: MIT
#include "tests/support/RecordingView.h"

#include "platform/app/BLooper.h"

// Records each message with its thread; a view without a looper counts as off the loop thread.
void RecordingView::MessageReceived(BMessage* message) {
  inbox.Add(*message, Looper() && Looper()->IsLoopThread());
}
