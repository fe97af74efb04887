// SPDX-License-Identifier: MIT
// A window: a looper with its own thread and a Qt top-level as its peer.
//
// The frame is the content area in screen coordinates (edges inclusive).
// Show() shows the window and, the first time, runs its looper. The close
// box posts B_QUIT_REQUESTED to the window, which asks QuitRequested() and
// quits when it agrees. When the user moves or resizes the window, its
// thread updates the frame, lays the views out by their resizing modes and
// calls FrameMoved / FrameResized. Programmatic MoveTo / ResizeTo change
// the frame at once and call neither hook.
//
// Quit() follows BLooper: from the window's own thread the window is
// deleted when the current message is done; from another thread it must
// be locked, and Quit waits until the window is gone. The widgets are
// destroyed on the GUI thread.
//
// The first window made creates the display (see QtDisplay): make it on
// the thread that will run BApplication::Run (the main thread).
#pragma once

#include <memory>
#include <vector>

#include "platform/app/BLooper.h"
#include "platform/interface/BView.h"
#include "platform/interface/DisplayedFrame.h"
#include "platform/interface/InterfaceDefs.h"

class WindowPeer;

class BWindow : public BLooper {
 public:
  // `flags` are window flags (B_NOT_RESIZABLE, B_NOT_CLOSABLE, ...);
  // `workspace` is accepted and ignored.
  BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
          uint32 workspace = B_CURRENT_WORKSPACE);
  ~BWindow() override;

  void DispatchMessage(BMessage* message, BHandler* handler) override;

  // Hooks, on the window's thread, after a user's move or resize: the new
  // left-top of the frame on the screen, or the new Width() and Height().
  virtual void FrameMoved(BPoint newPosition);
  virtual void FrameResized(float newWidth, float newHeight);

  void Show();
  void Hide();
  bool IsHidden() const { return fHidden; }
  // Brings a shown window forward for the user: out of its minimised
  // state, raised and made the active window. The window manager decides
  // in the end; the activation token of the launch that asked for it, if
  // the application has one (BApplication::TakeActivationToken), goes
  // with the request, so that the desktop knows that the user asked.
  // `active` false does nothing: a window is left by activating another.
  void Activate(bool active = true);

  // The views added to the window itself (see BView for the tree).
  void AddChild(BView* child, BView* before = nullptr) { fTopView->AddChild(child, before); }
  bool RemoveChild(BView* child) { return fTopView->RemoveChild(child); }
  int32 CountChildren() const { return fTopView->CountChildren(); }
  BView* ChildAt(int32 index) const { return fTopView->ChildAt(index); }
  // Any view of the window named `name`, or null.
  BView* FindView(const char* name) const;

  BRect Frame() const { return fFrame; }
  // The frame as the display has it, for any thread and for after the
  // window has gone (see DisplayedFrame).
  DisplayedFrame DisplayFrame() const { return fDisplayed; }
  BRect Bounds() const { return BRect(0, 0, fFrame.Width(), fFrame.Height()); }
  void MoveTo(BPoint where);
  void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
  void MoveBy(float dx, float dy) { MoveTo(fFrame.left + dx, fFrame.top + dy); }
  // Clamped to the size limits.
  void ResizeTo(float width, float height);
  void ResizeBy(float dw, float dh) { ResizeTo(fFrame.Width() + dw, fFrame.Height() + dh); }

  // Bounds of Width() and Height() for the user and for ResizeTo; the
  // frame is clamped into them at once.
  void SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight);
  void GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight) const;

  // A key that the window answers wherever its focus is: `key` (a
  // character, any letter case matching, or B_RETURN, B_ESCAPE, B_TAB)
  // pressed with exactly `modifiers` (InterfaceDefs.h; 0 for the key alone)
  // posts a copy of `message` to `target`, or to the window when `target`
  // is null. The window takes `message`; `target` must be a handler of this
  // window for as long as the window lives.
  void AddShortcut(uint32 key, uint32 modifiers, BMessage* message, BHandler* target = nullptr);

  void SetTitle(const char* title);
  const char* Title() const { return fTitle.String(); }
  window_look Look() const { return fLook; }
  window_feel Feel() const { return fFeel; }
  uint32 Flags() const { return fFlags; }

 private:
  friend class BView;

  void UpdateTabOrder();
  void PushSizeLimits();
  void ApplySize(float width, float height);
  void WindowMoved(const BMessage* message);
  void WindowResized(const BMessage* message);
  BView* ReportingView(const BMessage* message);
  void ShortcutPressed(const BMessage* message);

  struct Shortcut {
    std::unique_ptr<BMessage> message;
    BHandler* target;
  };

  BRect fFrame;
  BString fTitle;
  window_look fLook;
  window_feel fFeel;
  uint32 fFlags;
  float fMinWidth = 0;
  float fMaxWidth = 32767;
  float fMinHeight = 0;
  float fMaxHeight = 32767;
  bool fHidden = true;
  DisplayedFrame fDisplayed;
  std::unique_ptr<WindowPeer> fPeer;
  BView* fTopView;
  std::vector<Shortcut> fShortcuts;
};
