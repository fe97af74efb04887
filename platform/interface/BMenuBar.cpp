// SPDX-License-Identifier: MIT
#include "platform/interface/BMenuBar.h"

#include "platform/interface/qt/MenuBarPeer.h"
#include "platform/interface/qt/MenuSnapshot.h"
#include "platform/interface/qt/PeerMessages.h"

// Mirrors a menu tree in a MenuBarPeer and turns the peer's reports back into picks. Each change
// hands the peer a new Snapshot() of the items; a pick returns as a token, which PickItem looks
// up. BMenu takes no frame, so the constructor sets size, place and resizing mode itself.
BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizingMode, menu_layout layout, bool)
    : BMenu(name, layout) {
  ResizeTo(frame.Width(), frame.Height());
  MoveTo(frame.LeftTop());
  SetResizingMode(resizingMode);
}

std::unique_ptr<ViewPeer> BMenuBar::MakePeer(ViewPeer* parent) {
  auto peer = std::make_unique<MenuBarPeer>(parent, Identity());
  peer->SetMenu(Snapshot());
  return peer;
}

void BMenuBar::JoinedWindow() { ResolveTargets(Window()); }

void BMenuBar::PeerInvoked(BMessage* report) {
  int64 token = 0;
  // A report without a token is dropped, so the initial 0 is not passed on as a pick.
  if (report->FindInt64(kPeerItem, 0, &token) == B_OK) PickItem(token);
}

void BMenuBar::ItemsChanged() {
  // Before there is a peer nothing is lost: MakePeer takes its own snapshot.
  if (Peer()) Peer()->SetMenu(Snapshot());
}

std::string BMenuBar::AccessibleName() const {
  std::string words = BView::AccessibleName();
  return words.empty() ? "menu bar" : words;
}

MenuBarPeer* BMenuBar::Peer() const { return static_cast<MenuBarPeer*>(BView::Peer()); }
