// SPDX-License-Identifier: MIT
// A place in a window that holds replicants: views that the user dragged
// in from other programs by their handles (BDragger), each rebuilt from its
// archive and run on the window's thread like the window's own views.
//
// The shelf sits on one view of a window. A drop of kReplicantMimeType on
// that view, or on a replicant in it, is unflattened and instantiated
// (instantiate_object, which may load the image of the installed
// application that the archive names) and the view is added to the shelf's
// view with its left-top at the drop point. An archive that builds no view,
// or a view of absurd size, is refused. Every handle of a replicant offers
// "Remove replicant", which deletes it.
//
// The shelf keeps its replicants across restarts: after every change, and
// on Save(), it writes their archives (deep, as they are now) to its store,
// one file of its own written whole and atomically, and rebuilds them from
// the store when it is made. A stored archive that builds nothing this
// time (its application's image missing during an update, say) is kept as
// it was and written back after the others, so it can come back later. Call its functions on the window's
// thread or with the window locked.
#pragma once

#include <string>
#include <vector>

#include "platform/app/BHandler.h"
#include "platform/app/BMessage.h"
#include "platform/support/BPoint.h"

class BView;

class BShelf : public BHandler {
 public:
  // `view` must be in a window, which is locked; the shelf joins the
  // window's handlers and rebuilds the replicants stored at `storePath`
  // (a platform path, see PathMapping.h). A missing or damaged store
  // gives an empty shelf.
  BShelf(const char* storePath, BView* view);
  // Leaves the window; the replicants stay in the view, which owns them.
  ~BShelf() override;

  // Takes dropped replicants and removal requests of the handles.
  void MessageReceived(BMessage* message) override;

  // Builds a view from `archive` and adds it at `where` (the shelf view's
  // coordinates), then stores the shelf. B_BAD_VALUE when the archive
  // builds no view or one of absurd size.
  status_t AddReplicant(BMessage* archive, BPoint where);
  // Removes and deletes the replicant, then stores the shelf; false when
  // it is not one of this shelf's.
  bool DeleteReplicant(BView* replicant);
  int32 CountReplicants() const { return int32(fReplicants.size()); }
  // The replicant at `index` in the order they were added, or null.
  BView* ReplicantAt(int32 index) const;

  // Writes every replicant's archive, as it is now, to the store, then the
  // stored archives that built nothing.
  status_t Save() const;

 private:
  struct Replicant {
    int32 id;  // names it in the handles' removal requests
    BView* view;
  };

  void Load();
  void Adopt(BView* view);
  void OfferRemoval(const Replicant& replicant);
  void RemoveRequested(const BMessage* request);

  std::string fStorePath;
  BView* fView;
  std::vector<Replicant> fReplicants;
  std::vector<BMessage> fUnbuilt;  // stored archives that built no replicant
  int32 fNextId = 1;
};
