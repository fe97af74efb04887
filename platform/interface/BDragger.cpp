// SPDX-License-Identifier: MIT
#include "platform/interface/BDragger.h"

#include "platform/interface/qt/DraggerPeer.h"
#include "platform/interface/qt/PeerMessages.h"

namespace {
// Turns a drag of the handle into a flattened archive of its target, and a removal choice into a
// message to the shelf. PeerInvoked picks between the two by the action number in the peer's
// report. The registration links the class name to Instantiate, so that an archived handle can be
// rebuilt.
const BArchivableRegistration kRegistration("BDragger", BDragger::Instantiate);
}  // namespace

BDragger::BDragger(BRect frame, BView* target, uint32 resizingMode, uint32 flags)
    : BView(frame, nullptr, resizingMode, flags), fTarget(target) {}

// The null target makes Target() fall back to the parent, which is looked up on each call.
BDragger::BDragger(BMessage* archive) : BView(archive), fTarget(nullptr) {}

status_t BDragger::Archive(BMessage* archive, bool deep) const {
  status_t status = BView::Archive(archive, deep);
  if (status == B_OK) status = archive->AddString("class", "BDragger");
  return status;
}

BArchivable* BDragger::Instantiate(BMessage* archive) { return new BDragger(archive); }

BView* BDragger::Target() const { return fTarget ? fTarget : Parent(); }

void BDragger::OfferRemoval(BMessenger shelf, BMessage request) {
  fShelf = shelf;
  fRemoveRequest = std::move(request);
  // The offer may come before or after the peer is made: with a peer the handle is marked here,
  // without one JoinedWindow does it later.
  if (Peer()) static_cast<DraggerPeer*>(Peer())->SetRemovable(true);
}

std::unique_ptr<ViewPeer> BDragger::MakePeer(ViewPeer* parent) {
  return std::make_unique<DraggerPeer>(parent, Identity());
}

void BDragger::JoinedWindow() {
  if (fShelf.IsValid()) static_cast<DraggerPeer*>(Peer())->SetRemovable(true);
}

void BDragger::PeerInvoked(BMessage* report) {
  switch (report->FindInt32(kPeerAction)) {
    case kPeerActionDrag:
      StartDrag();
      break;
    case kPeerActionRemove:
      // The shelf may have gone since it made the offer, in which case the choice does nothing.
      if (fShelf.IsValid()) fShelf.SendMessage(&fRemoveRequest);
      break;
  }
}

void BDragger::StartDrag() {
  BView* target = Target();
  // The drag needs the target's peer for its slot, so a target without one, or a handle with
  // neither target nor parent, starts no drag.
  if (!target || !target->fPeer) return;
  BMessage archive;
  if (target->Archive(&archive, true) != B_OK) return;
  static_cast<DraggerPeer*>(Peer())->StartDrag(archive.Flatten(), target->fPeer->Slot());
}
