// Views and windows that record what reaches them, and on which thread,
// for the interface tests.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/interface/BView.h"
#include "platform/interface/BWindow.h"

// Messages that reached a handler, with whether each came on its looper's thread.
class Inbox {
 public:
  void Add(const BMessage& message, bool onLoopThread);
  size_t Count() const;
  // The last message with `what`; false when none came.
  bool Last(uint32 what, BMessage* message, bool* onLoopThread = nullptr) const;
  bool Has(uint32 what) const { return Last(what, nullptr); }

 private:
  mutable std::mutex fMutex;
  std::vector<BMessage> fMessages;
  std::vector<bool> fOnLoopThread;
};

class RecordingView : public BView {
 public:
  RecordingView(BRect frame, const char* name, uint32 mode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW)
      : BView(frame, name, mode, flags) {}
  void MessageReceived(BMessage* message) override;
  Inbox inbox;
};

// Hook codes the window records.
constexpr uint32 kFrameMovedHook = four_char_code("hMOV");
constexpr uint32 kFrameResizedHook = four_char_code("hRES");
constexpr uint32 kQuitRequestedHook = four_char_code("hQRQ");

// A titled window that records its messages and hooks. `inbox` outlives
// it; `allowQuit` decides QuitRequested; `onMessage` runs in
// MessageReceived first (for work on the window's thread).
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
