// SPDX-License-Identifier: MIT
// The small handle by which a view can be dragged out as a replicant.
//
// A press and drag on the handle archives the target view (deep) on the
// window's thread and starts a drag that carries the flattened archive
// under kReplicantMimeType (qt/PeerMessages.h), with a picture of the view as the drag image.
// Where a shelf holds the target (OfferRemoval), a right-click on the
// handle offers "Remove replicant".
#pragma once

#include "platform/app/BMessenger.h"
#include "platform/interface/BView.h"
#include "platform/support/Translation.h"

class BDragger : public BView {
 public:
  // `target` is the view the handle stands for (not owned).
  BDragger(BRect frame, BView* target, uint32 resizingMode = B_FOLLOW_NONE, uint32 flags = B_WILL_DRAW);
  // A handle rebuilt from its archive; it stands for the view it is
  // added to.
  explicit BDragger(BMessage* archive);

  // The view's archive plus "class" "BDragger"; the target is not archived.
  status_t Archive(BMessage* archive, bool deep = true) const override;
  static BArchivable* Instantiate(BMessage* archive);

  // The target given, or for a handle rebuilt from an archive its parent.
  BView* Target() const;

  // Offers "Remove replicant" on the handle; choosing it posts `request`
  // to `shelf` (the handle itself goes with its target, so it only asks).
  void OfferRemoval(BMessenger shelf, BMessage request);

 protected:
  std::unique_ptr<ViewPeer> MakePeer(ViewPeer* parent) override;
  std::string AccessibleName() const override { return T("Drag to a shelf"); }
  void JoinedWindow() override;
  void PeerInvoked(BMessage* report) override;

 private:
  void StartDrag();

  BView* fTarget;
  BMessenger fShelf;
  BMessage fRemoveRequest;
};
