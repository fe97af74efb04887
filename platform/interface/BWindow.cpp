// SPDX-License-Identifier: MIT
#include "platform/interface/BWindow.h"

#include <algorithm>
#include <cmath>

#include "platform/app/BApplication.h"
#include "platform/interface/qt/PeerMessages.h"
#include "platform/interface/qt/WindowPeer.h"

namespace {
// Runs a window on its looper thread and keeps its frame, limits and shortcuts in step with a
// peer. Calls from the program change the members and then the peer; reports from the peer arrive
// as messages in DispatchMessage, which updates the members, calls the hooks or finds the
// reporting view by token. A hidden top view holds the views, and ApplySize resizes it to start
// their layout. The peer counts pixels while frames have inclusive edges, so an extent of 99 is
// passed as 100.
int Pixels(float extent) { return int(std::lround(extent)) + 1; }
}  // namespace

BWindow::BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags, uint32)
    : BLooper(title),
      fFrame(frame),
      fTitle(title),
      fLook(look),
      fFeel(feel),
      fFlags(flags),
      fDisplayed(frame),
      fTopView(new BView(BRect(0, 0, frame.Width(), frame.Height()), nullptr, B_FOLLOW_ALL_SIDES, 0)) {
  // Made before the top view attaches, since its peer becomes the parent of the top view's. Token
  // 0 belongs to no view, as view tokens start at 1.
  fPeer = std::make_unique<WindowPeer>(PeerIdentity{fTitle.Std(), fTitle.Std(), 0, BMessenger(nullptr, this)},
                                       title, look, feel, flags, fDisplayed);
  fPeer->SetFrame(fFrame);
  PushSizeLimits();
  fTopView->fIsTopView = true;
  fTopView->Attach(this, fPeer.get());
}

BWindow::~BWindow() {
  // Clears the window pointers throughout the tree, so deleting the views next does not call back
  // into this half-destroyed window to rebuild the tab order.
  fTopView->Detach(false);  // the widgets go with the window's
  delete fTopView;
}

void BWindow::DispatchMessage(BMessage* message, BHandler* handler) {
  switch (message->what) {
    case B_WINDOW_MOVED:
      WindowMoved(message);
      return;
    case B_WINDOW_RESIZED:
      WindowResized(message);
      return;
    case kPeerInvoked:
      // The view may have been removed since the report was posted; the report is then dropped.
      if (BView* view = ReportingView(message)) view->PeerInvoked(message);
      return;
    case kPeerShortcut:
      ShortcutPressed(message);
      return;
    case B_SIMPLE_DATA:
      if (message->HasField(kPeerToken)) {
        // A drop onto a view's widget: the view gets it as it was dropped.
        BView* view = ReportingView(message);
        // Removed only after ReportingView has read it. If the view is gone, the drop ends here
        // and does not fall through to the window.
        message->RemoveName(kPeerToken);
        if (view) view->MessageReceived(message);
        return;
      }
      break;
  }
  BLooper::DispatchMessage(message, handler);
}

void BWindow::FrameMoved(BPoint) {}
void BWindow::FrameResized(float, float) {}

void BWindow::Show() {
  if (fHidden) {
    fHidden = false;
    fPeer->SetShown(true);
  }
  if (!IsRunning()) Run();
}

void BWindow::Activate(bool active) {
  if (!active || fHidden) return;
  fPeer->Activate(be_app ? be_app->TakeActivationToken() : std::string());
}

void BWindow::Hide() {
  if (fHidden) return;
  fHidden = true;
  fPeer->SetShown(false);
}

BView* BWindow::FindView(const char* name) const {
  // Starts below the top view, so that internal view is not returned.
  for (int32 i = 0; i < fTopView->CountChildren(); i++) {
    if (BView* found = fTopView->ChildAt(i)->FindView(name)) return found;
  }
  return nullptr;
}

void BWindow::MoveTo(BPoint where) {
  fFrame.OffsetTo(where.x, where.y);
  fPeer->SetFrame(fFrame);
}

void BWindow::ResizeTo(float width, float height) {
  ApplySize(std::clamp(width, fMinWidth, fMaxWidth), std::clamp(height, fMinHeight, fMaxHeight));
  fPeer->SetFrame(fFrame);
}

void BWindow::SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight) {
  fMinWidth = minWidth;
  // ResizeTo's std::clamp needs low not above high, so a maximum below the minimum is raised: 200
  // and 100 become 200 and 200.
  fMaxWidth = std::max(minWidth, maxWidth);
  fMinHeight = minHeight;
  fMaxHeight = std::max(minHeight, maxHeight);
  PushSizeLimits();
  ResizeTo(fFrame.Width(), fFrame.Height());
}

void BWindow::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight) const {
  if (minWidth) *minWidth = fMinWidth;
  if (maxWidth) *maxWidth = fMaxWidth;
  if (minHeight) *minHeight = fMinHeight;
  if (maxHeight) *maxHeight = fMaxHeight;
}

void BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message, BHandler* target) {
  // The position in this list is the number the peer reports back, so entries must not be removed
  // or reordered.
  fShortcuts.push_back(Shortcut{std::unique_ptr<BMessage>(message), target});
  fPeer->AddShortcut(int32(fShortcuts.size() - 1), key, modifiers);
}

void BWindow::ShortcutPressed(const BMessage* message) {
  int32 index = -1;
  if (message->FindInt32(kPeerShortcutIndex, 0, &index) != B_OK || index < 0 ||
      size_t(index) >= fShortcuts.size())
    return;
  const Shortcut& shortcut = fShortcuts[size_t(index)];
  // The stored message stays with the window, ready for the next press.
  PostMessage(shortcut.message.get(), shortcut.target);
}

void BWindow::SetTitle(const char* title) {
  fTitle.SetTo(title);
  fPeer->SetTitle(title);
}

void BWindow::UpdateTabOrder() {
  std::vector<std::shared_ptr<PeerSlot>> order;
  fTopView->CollectPeers(&order);
  fPeer->SetTabOrder(std::move(order));
}

void BWindow::PushSizeLimits() {
  // A window the user may not resize (in one or both directions) is held
  // at its current size by equal limits on the peer.
  const bool fixedWidth = fFlags & (B_NOT_RESIZABLE | B_NOT_H_RESIZABLE);
  const bool fixedHeight = fFlags & (B_NOT_RESIZABLE | B_NOT_V_RESIZABLE);
  // With a fixed width of 299, both width limits become 300 pixels.
  const int width = Pixels(fFrame.Width());
  const int height = Pixels(fFrame.Height());
  fPeer->SetSizeLimits(fixedWidth ? width : Pixels(fMinWidth), fixedWidth ? width : Pixels(fMaxWidth),
                       fixedHeight ? height : Pixels(fMinHeight), fixedHeight ? height : Pixels(fMaxHeight));
}

void BWindow::ApplySize(float width, float height) {
  fFrame.right = fFrame.left + width;
  fFrame.bottom = fFrame.top + height;
  fTopView->ChangeFrame(Bounds());
  // Equal limits still hold the old size, so they are renewed here, before ResizeTo sends the peer
  // its new frame.
  if (fFlags & (B_NOT_RESIZABLE | B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE)) PushSizeLimits();
}

void BWindow::WindowMoved(const BMessage* message) {
  BPoint where;
  // A report of the position already stored, such as one set by MoveTo, does not call the hook.
  if (message->FindPoint("where", &where) != B_OK || where == fFrame.LeftTop()) return;
  fFrame.OffsetTo(where.x, where.y);
  FrameMoved(where);
}

void BWindow::WindowResized(const BMessage* message) {
  float width = 0;
  float height = 0;
  if (message->FindFloat("width", 0, &width) != B_OK || message->FindFloat("height", 0, &height) != B_OK) {
    return;
  }
  if (width == fFrame.Width() && height == fFrame.Height()) return;
  // The reported size is taken without ResizeTo's clamp, and the frame is not sent back to the
  // peer it came from.
  ApplySize(width, height);
  FrameResized(width, height);
}

BView* BWindow::ReportingView(const BMessage* message) {
  int64 token = 0;
  if (message->FindInt64(kPeerToken, 0, &token) != B_OK) return nullptr;
  return fTopView->FindToken(token);
}
