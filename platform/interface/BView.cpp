// SPDX-License-Identifier: MIT
#include "platform/interface/BView.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>

#include "platform/interface/BWindow.h"
#include "platform/interface/qt/ViewPeer.h"

namespace {
// Keeps a tree of views in plain memory and mirrors each attached view to a peer. AddChild and
// RemoveChild link the tree, then Attach or Detach walks the subtree to make or drop peers;
// setters store a value first so that Attach can replay it. Frame changes go through ChangeFrame,
// which lays out the children before it tells the peer and the hooks. Tokens drawn from this
// counter let a peer's report name its view without a pointer.
std::atomic<int64> gNextToken{1};

const BArchivableRegistration kRegistration("BView", BView::Instantiate);

// How far an edge moves when the parent grows by `delta`, for the edge's
// nibble of a resizing mode.
float EdgeShift(uint32 nibble, float delta, uint32 farEdge) {
  // The far edge's code is 3 vertically and 4 horizontally, so the caller passes it in; codes
  // other than that and 5 leave the edge where it is.
  if (nibble == farEdge) return delta;
  if (nibble == 5) return delta / 2;  // the centre
  return 0;
}

BRect ArchivedFrame(const BMessage* archive) {
  BRect frame(0, 0, 0, 0);
  archive->FindRect("_frame", &frame);
  return frame;
}

// The mode packs one nibble per edge, from the top bits down: top, left, bottom, right. With mode
// 0x1234, dw 10 and dh 6, the frame (10, 10, 50, 30) becomes (10, 10, 60, 36): left and top stay,
// right and bottom follow.
BRect FollowedFrame(BRect frame, uint32 mode, float dw, float dh) {
  frame.top += EdgeShift((mode >> 12) & 0xf, dh, 3);
  frame.left += EdgeShift((mode >> 8) & 0xf, dw, 4);
  frame.bottom += EdgeShift((mode >> 4) & 0xf, dh, 3);
  frame.right += EdgeShift(mode & 0xf, dw, 4);
  return frame;
}
}  // namespace

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BHandler(name), fFrame(frame), fResizingMode(resizingMode), fFlags(flags), fToken(gNextToken++) {}

BView::BView(BMessage* archive)
    : BHandler(archive),
      fFrame(ArchivedFrame(archive)),
      fResizingMode(uint32(archive->FindInt32("_resize_mode"))),
      fFlags(uint32(archive->FindInt32("_flags"))),
      fToken(gNextToken++) {
  int32 color = 0;
  if (archive->FindInt32("_view_color", 0, &color) == B_OK) {
    // Red is in the highest byte: 0xFF800010 gives red 255, green 128, blue 0, alpha 16. Going
    // through SetViewColor also marks the colour as set, so a later Archive writes it again.
    SetViewColor(uint8(uint32(color) >> 24), uint8(color >> 16), uint8(color >> 8), uint8(color));
  }
  BMessage child;
  for (int32 i = 0; archive->FindMessage("_views", i, &child) == B_OK; i++) {
    BArchivable* object = instantiate_object(&child);
    // AddChild takes ownership of a view; an object of another type has no owner, so it is deleted
    // below.
    if (auto* view = dynamic_cast<BView*>(object)) {
      AddChild(view);
    } else {
      delete object;
    }
  }
}

BArchivable* BView::Instantiate(BMessage* archive) { return new BView(archive); }

status_t BView::Archive(BMessage* archive, bool deep) const {
  status_t status = BHandler::Archive(archive, deep);
  if (status != B_OK) return status;
  archive->AddString("class", "BView");
  archive->AddRect("_frame", fFrame);
  archive->AddInt32("_resize_mode", int32(fResizingMode));
  archive->AddInt32("_flags", int32(fFlags));
  if (fHasViewColor) {
    const rgb_color c = fViewColor;
    archive->AddInt32("_view_color",
                      int32(uint32(c.red) << 24 | uint32(c.green) << 16 | uint32(c.blue) << 8 | c.alpha));
  }
  if (!deep) return B_OK;
  for (const BView* child : fChildren) {
    BMessage childArchive;
    // A child that fails to archive is left out, and the call still returns B_OK for the rest.
    if (child->Archive(&childArchive, true) == B_OK) archive->AddMessage("_views", &childArchive);
  }
  return B_OK;
}

BView::~BView() {
  if (fParent) {
    // RemoveChild also erases this view from the parent's list. The loop below depends on that:
    // each deleted child takes itself out of fChildren, so the list shrinks until it is empty.
    // Hooks called from here run BView's own versions, since the derived part is already
    // destroyed.
    fParent->RemoveChild(this);
  } else if (fWindow) {
    Detach(true);
  }
  while (!fChildren.empty()) delete fChildren.back();
}

void BView::AttachedToWindow() {}
void BView::DetachedFromWindow() {}
void BView::FrameMoved(BPoint) {}
void BView::FrameResized(float, float) {}
void BView::JoinedWindow() {}
void BView::PeerInvoked(BMessage*) {}

void BView::AddChild(BView* child, BView* before) {
  assert(child && !child->fParent && !child->fWindow && child != this);
  // A null or unknown `before` makes the search return end(), so the child goes last.
  auto at = std::find(fChildren.begin(), fChildren.end(), before);
  fChildren.insert(at, child);
  child->fParent = this;
  child->SetNextHandler(this);
  if (fWindow) {
    // Attach comes before the tab order is rebuilt, because CollectPeers skips views that have no
    // peer yet.
    child->Attach(fWindow, fPeer.get());
    fWindow->UpdateTabOrder();
  }
}

bool BView::RemoveChild(BView* child) {
  auto at = std::find(fChildren.begin(), fChildren.end(), child);
  if (!child || at == fChildren.end()) return false;
  // Detaching comes before unlinking, so DetachedFromWindow can still reach the parent and the
  // window.
  if (child->fWindow) child->Detach(true);
  fChildren.erase(at);
  child->fParent = nullptr;
  child->SetNextHandler(nullptr);
  if (fWindow) fWindow->UpdateTabOrder();
  return true;
}

// Tests fParent and not Parent(), which is null for a view added to the window itself; such a view
// can thus still remove itself.
bool BView::RemoveSelf() { return fParent && fParent->RemoveChild(this); }

BView* BView::ChildAt(int32 index) const {
  if (index < 0 || index >= CountChildren()) return nullptr;
  return fChildren[size_t(index)];
}

BView* BView::FindView(const char* name) const {
  if (!name) return nullptr;
  if (strcmp(Name(), name) == 0) return const_cast<BView*>(this);
  for (BView* child : fChildren) {
    if (BView* found = child->FindView(name)) return found;
  }
  return nullptr;
}

BView* BView::Parent() const { return fParent && !fParent->fIsTopView ? fParent : nullptr; }

void BView::MoveTo(BPoint where) { ChangeFrame(fFrame.OffsetToCopy(where.x, where.y)); }

void BView::ResizeTo(float width, float height) {
  ChangeFrame(BRect(fFrame.left, fFrame.top, fFrame.left + width, fFrame.top + height));
}

void BView::SetViewColor(rgb_color color) {
  fViewColor = color;
  fHasViewColor = true;
  if (fPeer) fPeer->SetViewColor(color);
}

void BView::SetFontSize(float size) {
  fFontSize = size;
  if (fPeer) fPeer->SetFontSize(size);
}

float BView::StringWidth(const char* text) const { return fPeer ? fPeer->StringWidth(text) : 0; }

void BView::MakeFocus(bool focus) {
  if (fPeer) fPeer->MakeFocus(focus);
}

void BView::Show() {
  fHidden = false;
  if (fPeer) fPeer->SetHidden(false);
}

void BView::Hide() {
  fHidden = true;
  if (fPeer) fPeer->SetHidden(true);
}

std::unique_ptr<ViewPeer> BView::MakePeer(ViewPeer* parent) {
  return ViewPeer::MakePlain(parent, Identity());
}

PeerIdentity BView::Identity() const {
  // The messenger addresses the window, which finds the view again by token. A report that arrives
  // after the view has left the tree therefore finds no view, not a dangling pointer.
  return PeerIdentity{Name(), SpokenName(), fToken, BMessenger(nullptr, fWindow)};
}

void BView::SetAccessibleName(const char* name) {
  fAccessibleName = name ? name : "";
  // Sends SpokenName, not `name`, so clearing the name restores the derived words at once.
  if (fPeer) fPeer->SetAccessibleName(SpokenName());
}

std::string BView::SpokenName() const { return fAccessibleName.empty() ? AccessibleName() : fAccessibleName; }

std::string BView::AccessibleName() const {
  std::string words = Name();
  // A kind prefix such as "T_" or "SB_" says nothing to a listener.
  const size_t prefix = words.find('_');
  // "SB_left_pane" ends as "left pane", while "Mail_to" keeps its first word because its
  // underscore is at index 4.
  if (prefix != std::string::npos && prefix <= 2 && prefix + 1 < words.size()) words.erase(0, prefix + 1);
  std::replace(words.begin(), words.end(), '_', ' ');
  return words;
}

std::string BView::LabelWords(const char* label) {
  std::string words = label ? label : "";
  while (!words.empty() && (words.back() == ' ' || words.back() == ':')) words.pop_back();
  return words;
}

void BView::SetScrollBarRoom(float right, float bottom) {
  fScrollBarRoom = BPoint(right, bottom);
  if (fPeer) PushFrame();
}

void BView::Attach(BWindow* window, ViewPeer* parentPeer) {
  // Set before MakePeer, because Identity builds the peer's messenger from fWindow.
  fWindow = window;
  window->AddHandler(this);
  // The top view has no parent, so its next handler is the window.
  SetNextHandler(fParent ? static_cast<BHandler*>(fParent) : window);
  fPeer = MakePeer(parentPeer);
  PushFrame();
  if (fHasViewColor) fPeer->SetViewColor(fViewColor);
  if (fFontSize > 0) fPeer->SetFontSize(fFontSize);
  fPeer->SetHidden(fHidden);
  JoinedWindow();
  AttachedToWindow();
  // Children added before the view joined; those added by the hook are in.
  for (size_t i = 0; i < fChildren.size(); i++) {
    // The index and the size are read afresh each turn because a child's hook may add siblings and
    // reallocate the list. The test keeps those already attached from getting a second peer.
    if (!fChildren[i]->fWindow) fChildren[i]->Attach(window, fPeer.get());
  }
}

void BView::Detach(bool destroyPeer) {
  // The hook runs first, while the window, the peer and the children are still in place.
  DetachedFromWindow();
  for (BView* child : fChildren) {
    if (child->fWindow) child->Detach(false);  // their widgets go with ours
  }
  fWindow->RemoveHandler(this);
  // Orphan must precede the reset: this peer's widgets are left for an ancestor's to take along.
  if (!destroyPeer) fPeer->Orphan();
  fPeer.reset();
  fWindow = nullptr;
}

void BView::ChangeFrame(BRect frame) {
  const BRect old = fFrame;
  // Stops the recursion at children whose frame does not change, and spares the peer and hooks an
  // empty update.
  if (frame == old) return;
  fFrame = frame;
  const float dw = frame.Width() - old.Width();
  const float dh = frame.Height() - old.Height();
  if (dw != 0 || dh != 0) {
    // Children get the growth, not the new size, and recurse through ChangeFrame, so the subtree
    // is laid out by the time FrameResized runs here.
    for (BView* child : fChildren) child->FollowParent(dw, dh);
  }
  if (fPeer) PushFrame();
  if (!(fFlags & B_FRAME_EVENTS)) return;
  if (frame.LeftTop() != old.LeftTop()) FrameMoved(frame.LeftTop());
  if (dw != 0 || dh != 0) FrameResized(frame.Width(), frame.Height());
}

void BView::FollowParent(float dw, float dh) { ChangeFrame(FollowedFrame(fFrame, fResizingMode, dw, dh)); }

void BView::PushFrame() const {
  const BPoint room = fScrollBarRoom;
  // Needs a peer; callers check. The room is added only to what the peer gets, so fFrame stays
  // without the bars: a right edge of 99 with room 14 is sent as 113.
  fPeer->SetFrame(BRect(fFrame.left, fFrame.top, fFrame.right + room.x, fFrame.bottom + room.y));
  if (room != BPoint()) fPeer->SetScrollBars(room.y > 0, room.x > 0);
}

BView* BView::FindToken(int64 token) {
  if (fToken == token) return this;
  for (BView* child : fChildren) {
    if (BView* found = child->FindToken(token)) return found;
  }
  return nullptr;
}

void BView::CollectPeers(std::vector<std::shared_ptr<PeerSlot>>* peers) const {
  // A parent goes in ahead of its children, which gives the keyboard order.
  if (fPeer) peers->push_back(fPeer->Slot());
  for (const BView* child : fChildren) child->CollectPeers(peers);
}
