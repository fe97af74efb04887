// SPDX-License-Identifier: MIT
// A rectangle of a window that draws and takes input, in a tree of views.
//
// The tree is plain C++ on the window's side: a view keeps its frame in
// its parent's coordinates, its resizing mode (see InterfaceDefs.h), flags,
// view colour, font size and children in AddChild order, which is also the
// keyboard navigation order. When a parent's size changes, each child moves
// and resizes by its resizing mode; views with B_FRAME_EVENTS then get
// FrameMoved/FrameResized. A view in a window is a handler of the window's
// looper; its next handler is its parent view, and the window for a view
// added to the window itself, so an unhandled message climbs the chain.
//
// A view attached to a window has a peer: Qt widgets on the GUI thread
// that mirror it, whose object name is the view's name. Call a view's
// functions on its window's thread or with the window locked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/app/BHandler.h"
#include "platform/interface/InterfaceDefs.h"
#include "platform/support/BRect.h"
#include "platform/support/rgb_color.h"

class BWindow;
class ViewPeer;
struct PeerIdentity;
struct PeerSlot;

class BView : public BHandler {
 public:
  // `frame` in the parent's coordinates; `name` may be null (no name).
  BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
  // Rebuilds a view from its archive (see Archive): absent fields give an
  // empty frame, no name, B_FOLLOW_NONE and no flags; archived children
  // that are not views are left out.
  explicit BView(BMessage* archive);
  // Removes the view from its parent and deletes its children.
  ~BView() override;

  // Adds "class" "BView" after the handler's fields, then the frame
  // ("_frame"), resizing mode ("_resize_mode"), flags ("_flags"), a view
  // colour that was set ("_view_color", packed 0xRRGGBBAA) and, when deep,
  // each child's own deep archive ("_views", in AddChild order).
  status_t Archive(BMessage* archive, bool deep = true) const override;
  static BArchivable* Instantiate(BMessage* archive);

  // Hooks. AttachedToWindow runs inside the AddChild that brings the view
  // into a window (the peer exists by then); a view's children are
  // attached after it. DetachedFromWindow runs as it leaves.
  virtual void AttachedToWindow();
  virtual void DetachedFromWindow();
  // With B_FRAME_EVENTS: the frame moved (new left-top in the parent's
  // coordinates) or was resized (new Width() and Height()).
  virtual void FrameMoved(BPoint newPosition);
  virtual void FrameResized(float newWidth, float newHeight);

  // Adds `child` (which must have no parent; the view takes ownership)
  // before `before`, or last when `before` is null or not a child.
  void AddChild(BView* child, BView* before = nullptr);
  // Takes `child` out of the tree (ownership goes back to the caller);
  // false when it is not a child of this view.
  bool RemoveChild(BView* child);
  bool RemoveSelf();
  int32 CountChildren() const { return int32(fChildren.size()); }
  // The child at `index`, or null.
  BView* ChildAt(int32 index) const;
  // This view or the first view below it (depth first, in AddChild
  // order) named `name`, or null.
  BView* FindView(const char* name) const;
  // The parent view; null for a view added to the window itself.
  BView* Parent() const;
  BWindow* Window() const { return fWindow; }

  BRect Frame() const { return fFrame; }
  // The view's own rectangle: (0, 0, Width, Height).
  BRect Bounds() const { return BRect(0, 0, fFrame.Width(), fFrame.Height()); }
  void MoveTo(BPoint where);
  void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
  void MoveBy(float dx, float dy) { MoveTo(fFrame.left + dx, fFrame.top + dy); }
  void ResizeTo(float width, float height);
  void ResizeBy(float dw, float dh) { ResizeTo(fFrame.Width() + dw, fFrame.Height() + dh); }

  // The colour the view fills with (alpha is ignored: view colours are opaque).
  void SetViewColor(rgb_color color);
  void SetViewColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255) {
    SetViewColor(make_color(red, green, blue, alpha));
  }
  rgb_color ViewColor() const { return fViewColor; }
  // How wide `text` is drawn in the view's font, in the frame's units; 0
  // while the view is in no window. Waits for the display.
  float StringWidth(const char* text) const;
  // Font size in pixels; until set, the platform's default font (size 12).
  void SetFontSize(float size);
  float FontSize() const { return fFontSize > 0 ? fFontSize : 12.0f; }

  uint32 Flags() const { return fFlags; }
  void SetFlags(uint32 flags) { fFlags = flags; }
  uint32 ResizingMode() const { return fResizingMode; }
  void SetResizingMode(uint32 mode) { fResizingMode = mode; }

  // The words a screen reader says for the view, in place of what the
  // platform derives from its label or name; an empty text (or null) goes
  // back to that. Takes effect at once, also in a window.
  void SetAccessibleName(const char* name);

  // Gives the view the keyboard focus (or takes it away).
  virtual void MakeFocus(bool focus = true);
  void Show();
  void Hide();
  bool IsHidden() const { return fHidden; }

 protected:
  // Makes the view's peer under `parent` (the parent view's peer). Views
  // with widgets of their own override it; the base makes a plain peer.
  virtual std::unique_ptr<ViewPeer> MakePeer(ViewPeer* parent);
  // The peer, or null while the view is not in a window.
  ViewPeer* Peer() const { return fPeer.get(); }
  PeerIdentity Identity() const;
  // What a screen reader says for the view when no name was set with
  // SetAccessibleName: by default the words of its name without a kind
  // prefix ("T_msg" gives "msg").
  virtual std::string AccessibleName() const;
  // `label` as words for a screen reader: without trailing blanks and colons.
  static std::string LabelWords(const char* label);
  // Runs when the view has joined a window and has its peer, before
  // AttachedToWindow; controls resolve their default target here.
  virtual void JoinedWindow();
  // The peer reports that the user used it (on the window's thread).
  virtual void PeerInvoked(BMessage* report);
  // Room beyond the right and bottom edges that the peer's own scroll
  // bars take: a scroll view gives it to its target, whose widget shows
  // the bars (0 for none).
  void SetScrollBarRoom(float right, float bottom);

 private:
  friend class BWindow;
  friend class BScrollView;
  friend class BDragger;  // hands its target's peer to the drag
  friend class BShelf;    // makes its view's peer take replicants

  void Attach(BWindow* window, ViewPeer* parentPeer);
  void Detach(bool destroyPeer);
  void ChangeFrame(BRect frame);
  void FollowParent(float dw, float dh);
  void PushFrame() const;
  BView* FindToken(int64 token);
  void CollectPeers(std::vector<std::shared_ptr<PeerSlot>>* peers) const;

  // The accessible name the peer carries: the one set, else the derived one.
  std::string SpokenName() const;

  BRect fFrame;
  std::string fAccessibleName;
  uint32 fResizingMode;
  uint32 fFlags;
  rgb_color fViewColor = make_color(255, 255, 255);
  bool fHasViewColor = false;
  float fFontSize = 0;
  bool fHidden = false;
  bool fIsTopView = false;
  BPoint fScrollBarRoom;
  int64 fToken;
  BView* fParent = nullptr;
  BWindow* fWindow = nullptr;
  std::vector<BView*> fChildren;
  std::unique_ptr<ViewPeer> fPeer;
};
