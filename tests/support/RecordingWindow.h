// SPDX-License-Identifier: MIT
// A titled window that records its messages and hooks, and on which
// thread each came.
#pragma once

#include <atomic>
#include <functional>

#include "platform/interface/BWindow.h"
#include "tests/support/Inbox.h"

// Hook codes the window records.
constexpr uint32 kFrameMovedHook = four_char_code("hMOV");
constexpr uint32 kFrameResizedHook = four_char_code("hRES");
constexpr uint32 kQuitRequestedHook = four_char_code("hQRQ");

// `inbox` outlives the window; `allowQuit` decides QuitRequested;
// `onMessage` runs in MessageReceived first (for work on the window's
// thread).
class RecordingWindow : public BWindow {
 public:
  RecordingWindow(BRect frame, const char* title, Inbox* inbox, uint32 flags = 0);
  void MessageReceived(BMessage* message) override;
  void FrameMoved(BPoint where) override;
  void FrameResized(float width, float height) override;
  bool QuitRequested() override;

  std::atomic<bool> allowQuit{true};
  std::function<void(BMessage*)> onMessage;

 private:
  Inbox* fInbox;
};
